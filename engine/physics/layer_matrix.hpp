#pragma once
// Which pairs of layers collide. Symmetric by construction: setting (a, b)
// also sets (b, a). All pairs collide until told otherwise.
#include <array>
#include <cstdint>

namespace kc {

class LayerMatrix {
 public:
  LayerMatrix();
  // Out-of-range layers are ignored (set) or never collide (query).
  void set_collides(int a, int b, bool collides);
  bool collides(int a, int b) const;
  // Bit i set when layer i collides with `layer`.
  std::uint32_t mask_of(int layer) const;

 private:
  std::array<std::uint32_t, 32> rows_;
};

}  // namespace kc
