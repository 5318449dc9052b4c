#pragma once
// A watermelon thrown upward whenever it lands on a spring button, which
// squashes under it.
#include "engine/core/behaviour.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Shot_Watermelon : public Behaviour {
 public:
  Ref<MeshRenderer> mesh_render;

  void on_collision_enter(const Collision& c) override;

  int bounces() const { return bounces_; }

 private:
  Routine Squash();
  RoutineHandle squash_cor_;
  int bounces_ = 0;
};

}  // namespace kc::game
