#pragma once
// Pictures the bug scene makes itself: the rounded shapes of its controls and
// the bug key's stock face.
#include <memory>

#include "engine/render/texture.hpp"

namespace kc::game {

// White on transparent, anti-aliased edges; corner and ring as fractions of the half side.
std::shared_ptr<Texture> rounded_shape(int size, float corner, float ring);
// The same on a rectangle; corner and ring are fractions of the shorter half side.
std::shared_ptr<Texture> rounded_shape(int width, int height, float corner, float ring);
// The face the bug's key shows until the player paints one.
std::shared_ptr<Texture> stock_bug_key_face(int size = 256);

}  // namespace kc::game
