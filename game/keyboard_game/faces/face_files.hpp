#pragma once
// The painter's picture helpers; reading and writing face files is shared
// with the other scenes (game/shared/face_image.hpp).
#include <memory>
#include <string_view>

#include "engine/render/texture.hpp"
#include "game/shared/face_image.hpp"

namespace kc::game {

// A new texture of width x height holding `source`'s pixels where they
// overlap (transparent black elsewhere); source may be null.
std::shared_ptr<Texture> copy_into_new(const Texture* source, int width, int height);

}  // namespace kc::game
