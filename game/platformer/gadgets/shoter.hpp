#pragma once
// A shooter that fires a projectile each time the robot lands on the boards
// of its pair in turn, and may swing its aim up and down.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Button_Board;

class Shoter : public Behaviour {
 public:
  Ref<Object> bullet;
  Ref<Button_Board> m_Button_Board0, m_Button_Board1;
  bool is_b1 = false;
  Ref<MeshRenderer> mesh_render;
  float power = 50;
  float rot_tim = 0.4f;
  int fire_type = 0;
  bool is_left = false;
  // How long a fired projectile lives unless it removes itself.
  float shot_life = 3;

  void start() override;
  void update() override;

  int shots_fired() const { return shots_fired_; }

 private:
  void fire();
  void swing();
  Routine Recoil();
  RoutineHandle recoil_cor_;
  float pitch_ = 0;
  Vec3 rest_euler_{0};
  int shots_fired_ = 0;
};

}  // namespace kc::game
