#pragma once
// The picture a keyboard shows in the hub until the painter has saved a
// snapshot of it: a drawn board, lying as the snapshot camera sees one
// (portrait, function row on the left).
#include <memory>

#include "engine/render/texture.hpp"

namespace kc::game {

// One shared texture, made on first use.
std::shared_ptr<Texture> default_keyboard_picture();

}  // namespace kc::game
