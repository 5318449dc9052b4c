#pragma once
// The second boss: a monk who glides in and hatches small monsters by
// knocking; once opened to shots and hit, he hatches ten in turn, and when
// none is left the pass platform comes down.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class Animator;
}

namespace kc::game {

class Boss1_Ctrl : public Behaviour {
 public:
  Ref<Transform> init_pos_ref;
  Vec3 pos0{0};
  Vec3 pos1{0};
  Ref<Transform> aim_trans;
  Ref<Transform> boss1_weapon_spawn_trans;
  Ref<Object> bullet_obj_prefab;
  bool start_fight_action = false;
  Ref<Object> now_spawn_obj;
  RoutineHandle Fight_Action_cor;
  Ref<Animator> anim;
  Ref<Transform> pass_platform_tran;
  Ref<Object> boos2_start_platfprm_obj;

  void start() override;
  void on_trigger_enter(Object& other) override;
  void on_collision_enter(const Collision& c) override;
  void Start_Action();
  void Stop_Action();

  int knocks() const { return knocks_; }
  bool second_phase() const { return second_cor_.running(); }
  bool prompting() const { return prompt_cor_.running(); }
  bool passed() const { return passed_; }

 private:
  Routine Show_UP();
  Routine Fight_Action();
  Routine Wait_Active_Gun();
  Routine Second_Fight_Action();
  void knock(int eggs, int damage);
  void hit_by(Object& other);
  bool collider_on() const;
  RoutineHandle show_up_cor_, prompt_cor_, second_cor_;
  int knocks_ = 0;
  bool passed_ = false;
};

}  // namespace kc::game
