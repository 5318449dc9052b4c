#pragma once
// Painted faces read back from the data folder for the level's keys and body.
#include <memory>
#include <string_view>

#include "engine/render/texture.hpp"

namespace kc::game {

// The painted face stored under `file_name`, decoded into a new texture with
// mipmaps; null when the file is missing or is not a picture we accept
// (damaged, cut, or larger than any face), so the caller keeps the stock face.
std::shared_ptr<Texture> load_painted_face(std::string_view file_name, const Texture* stock);

}  // namespace kc::game
