#pragma once
// What a behaviour is told when its object touches or overlaps another.
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace kc {

class Object;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};  // pointing from the other object toward this one
  float separation = 0;
};

struct Collision {
  Ref<Object> other;
  std::vector<ContactPoint> contacts;
  Vec3 relative_velocity{0};
};

}  // namespace kc
