#pragma once
// A small flying monster that chases the robot: its touch costs light, a
// bullet turns it into a coin and cube eggs, and either way it shrinks away.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class Rigidbody;
class MeshRenderer;
}  // namespace kc

namespace kc::game {

class Small_Mons : public Behaviour {
 public:
  Ref<Object> smoke;
  Ref<Transform> aim_trans;
  float speed = 5;
  int damage_value = 2;
  int spawn_cube_num = 2;
  bool detect_col = false;
  bool is_mons_dead = false;
  Ref<Rigidbody> rig;
  Ref<Object> coins;
  Ref<Object> cube_prefab;
  std::vector<Ref<MeshRenderer>> skin_rends;

  void start() override;
  void on_destroy() override;
  void on_collision_enter(const Collision& c) override;
  void on_trigger_enter(Object& other) override;

  void Dis();
  void ReClr(bool last_one);

 private:
  void die_from_contact();
  void Spawn_Cube();
  void play_sound();
  Routine Fly();
  Routine Do_Dis();
  bool counted_ = false;
};

}  // namespace kc::game
