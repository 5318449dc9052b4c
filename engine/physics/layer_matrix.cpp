/*
 * Keeps one 32-bit row per layer, in which bit b of row a says whether a and b collide, and writes
 * both rows on each change so that either order gives the same answer.
 */
#include "engine/physics/layer_matrix.hpp"

namespace kc {

namespace {
bool in_range(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

LayerMatrix::LayerMatrix() { rows_.fill(0xffffffffu); }

void LayerMatrix::set_collides(int a, int b, bool collides) {
  if (!in_range(a) || !in_range(b)) return;
  const std::uint32_t bit_a = 1u << a, bit_b = 1u << b;
  if (collides) {
    rows_[a] |= bit_b;
    rows_[b] |= bit_a;
  } else {
    rows_[a] &= ~bit_b;
    rows_[b] &= ~bit_a;
  }
}

bool LayerMatrix::collides(int a, int b) const {
  if (!in_range(a) || !in_range(b)) return false;
  return (rows_[a] >> b) & 1u;
}

std::uint32_t LayerMatrix::mask_of(int layer) const { return in_range(layer) ? rows_[layer] : 0u; }

}  // namespace kc
