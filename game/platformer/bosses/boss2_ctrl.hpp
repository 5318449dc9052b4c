#pragma once
// The third boss: a second bird that flies to the station a plate names and
// makes trouble from there, one small monster at a time, until a stop plate
// calms it.
#include <vector>

#include "engine/core/behaviour.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Birdd_Anim_Ctrl;

class Boss2_Ctrl : public Behaviour {
 public:
  std::vector<Ref<Transform>> three_pos_trans;
  Ref<Transform> birdd_trans;
  int now_three_pos_index = -99;
  Ref<Birdd_Anim_Ctrl> m_Birdd_Anim_Ctrl;
  Ref<Transform> aim_trans;
  Ref<Transform> boss0_weapon_spawn_trans;
  Ref<Object> bullet_obj_prefab;
  bool start_fight_action = false;
  Ref<Object> now_spawn_obj;
  RoutineHandle Action_cor;
  Ref<MeshRenderer> weapon_rend;

  void start() override;
  void Start_Action(int i);
  void Stop_Action();

  bool flying() const { return flight_cor_.running(); }
  bool fighting() const { return Action_cor.running(); }
  int flights_started() const { return flights_started_; }

 private:
  Routine Show_UP();
  Routine Fight_Action();
  RoutineHandle flight_cor_;
  RoutineHandle shining_cor_;
  bool fight_after_flight_ = false;
  int flights_started_ = 0;
};

}  // namespace kc::game
