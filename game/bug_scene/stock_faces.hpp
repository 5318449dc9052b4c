#pragma once
// Pictures the bug scene makes itself: the rounded shapes of its controls
// (the bug key's stock face is shared with the painter: game/shared/bug_key_face).
#include <memory>

#include "engine/render/texture.hpp"

namespace kc::game {

// White on transparent, anti-aliased edges; corner and ring as fractions of the half side.
std::shared_ptr<Texture> rounded_shape(int size, float corner, float ring);
// The same on a rectangle; corner and ring are fractions of the shorter half side.
std::shared_ptr<Texture> rounded_shape(int width, int height, float corner, float ring);

}  // namespace kc::game
