#pragma once
// Faces made in code for scenes whose stock face list is empty, and the
// round soft brush used when a scene names none.
#include <memory>

#include "engine/render/texture.hpp"

namespace kc::game {

inline constexpr int kStockFaceSize = 512;

// A plain key face (the body is darker), shared and never painted on.
std::shared_ptr<Texture> generated_stock_face(int key_number);
// A round brush whose alpha falls off softly at the rim.
std::shared_ptr<Texture> generated_round_brush(int size = 64);

}  // namespace kc::game
