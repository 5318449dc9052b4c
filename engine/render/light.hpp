#pragma once
// A light at its object's placement: directional lights shine along the object's +z.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace kc {

enum class LightKind { Directional = 0, Point = 1 };

class Light : public Component {
 public:
  LightKind kind = LightKind::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights
};

}  // namespace kc
