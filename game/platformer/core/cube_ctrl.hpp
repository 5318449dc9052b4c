#pragma once
// A cube egg released by a shot monster: it drifts, whitens and shrinks for
// four seconds and then hatches a weaker monster, unless it is shot first.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Cube_Ctrl : public Behaviour {
 public:
  Ref<Transform> aim_trans;
  float speed = 5;
  int damage_value = 2;
  int spawn_cube_num = 0;
  Ref<Object> small_mons;
  Ref<Object> coins;

  void start() override;
  void on_destroy() override;
  void on_trigger_enter(Object& other) override;
  void on_collision_enter(const Collision& c) override;

  void Dis();

 private:
  void set_collider(bool on);
  void shot(Object& bullet);
  Routine Shrink();
  Routine Do_Dis();
  bool counted_ = false;
  bool shot_ = false;
  bool dying_ = false;
};

}  // namespace kc::game
