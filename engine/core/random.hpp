#pragma once
// The seeded random source: the same seed gives the same run.
#include <cstdint>

#include "engine/core/math.hpp"

namespace kc {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  std::uint32_t next_u32();
  // Integer in the half-open range [a, b); with a > b the range is (b, a];
  // with a == b the answer is a.
  int range(int a, int b);
  // Fraction in the closed range [a, b] (either order).
  float range(float a, float b);
  float value() { return range(0.0f, 1.0f); }  // [0, 1]
  Quat rotation();            // uniformly random rotation
  Vec3 on_unit_sphere();      // uniformly random unit vector
  Vec3 inside_unit_sphere();
  Vec2 inside_unit_circle();

 private:
  std::uint64_t s_[2];
};

}  // namespace kc
