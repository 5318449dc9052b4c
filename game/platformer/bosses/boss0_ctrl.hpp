#pragma once
// The first boss: a bird that rises into view and keeps one small monster
// after the robot, flashing its weapon at each; it cannot be hurt.
#include "engine/core/behaviour.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Birdd_Anim_Ctrl;

class Boss0_Ctrl : public Behaviour {
 public:
  bool has_up = false;
  Ref<Birdd_Anim_Ctrl> m_Birdd_Anim_Ctrl;
  Ref<Transform> aim_trans;
  Ref<Transform> boss0_weapon_spawn_trans;
  Ref<Object> bullet_obj_prefab;
  bool start_fight_action = false;
  Ref<Object> now_spawn_obj;
  RoutineHandle Action_cor;
  Ref<MeshRenderer> weapon_rend;

  void Start_Action();
  void Stop_Action();

  bool fighting() const { return Action_cor.running(); }
  bool rising() const { return show_up_cor_.running(); }
  int spawned() const { return spawned_; }

 private:
  Routine Show_UP();
  Routine Fight_Action();
  RoutineHandle show_up_cor_;
  RoutineHandle shining_cor_;
  int spawned_ = 0;
};

}  // namespace kc::game
