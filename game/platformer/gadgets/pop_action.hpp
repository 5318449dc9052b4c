#pragma once
// Swells and shrinks its object by 10 % continually.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class PoP_Action : public Behaviour {
 public:
  Vec3 origin_size{1};

  void start() override;
  void update() override;
};

}  // namespace kc::game
