/*
 * Turns two 64-bit words of state into integers, fractions, rotations and points. Each draw comes
 * down to next_u32, which advances the state, so adding or reordering calls changes the results
 * that follow.
 */
#include "engine/core/random.hpp"

namespace kc {

namespace {
// Advances x through the reference, which is why two calls in a row give reseed two different
// words.
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
  s_[0] = splitmix(seed);
  s_[1] = splitmix(seed);
  // An all-zero state would map to itself and return 0 for ever.
  if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;
}

std::uint32_t Random::next_u32() {
  // xoroshiro128+ high bits.
  std::uint64_t s0 = s_[0], s1 = s_[1];
  std::uint64_t r = s0 + s1;
  s1 ^= s0;
  s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  s_[1] = (s1 << 37) | (s1 >> 27);
  return static_cast<std::uint32_t>(r >> 32);
}

int Random::range(int a, int b) {
  if (a == b) return a;
  bool reversed = a > b;
  // range(5, 2) gives lo 3 and span 3, hence 3, 4 or 5. The 64-bit sums keep extreme int bounds
  // from overflowing.
  std::int64_t lo = reversed ? static_cast<std::int64_t>(b) + 1 : a;
  std::uint64_t span = static_cast<std::uint64_t>(reversed ? static_cast<std::int64_t>(a) - b
                                                           : static_cast<std::int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  std::uint64_t limit = (0x100000000ull / span) * span;
  // With span 3 the limit is 4294967295, so just one raw value is redrawn.
  std::uint64_t x;
  do x = next_u32(); while (x >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(x % span));
}

float Random::range(float a, float b) {
  // 24 random bits over 2^24 - 1 reaches both ends.
  float u = static_cast<float>(next_u32() >> 8) / 16777215.0f;
  return a + (b - a) * u;
}

Quat Random::rotation() {
  float u1 = value(), u2 = value() * 6.28318530718f, u3 = value() * 6.28318530718f;
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

Vec3 Random::on_unit_sphere() {
  // Equal slices of z cover equal areas of a sphere, so a uniform z spreads the points evenly.
  float z = range(-1.0f, 1.0f);
  float t = value() * 6.28318530718f;
  // Rounding could make the difference slightly negative, hence the floor at 0.
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vec3(r * std::cos(t), r * std::sin(t), z);
}

// Volume grows with the cube of the radius; without the cube root the points would crowd the
// centre.
Vec3 Random::inside_unit_sphere() { return on_unit_sphere() * std::cbrt(value()); }

Vec2 Random::inside_unit_circle() {
  // Area grows with the square of the radius, hence the square root.
  float t = value() * 6.28318530718f, r = std::sqrt(value());
  return Vec2(r * std::cos(t), r * std::sin(t));
}

}  // namespace kc
