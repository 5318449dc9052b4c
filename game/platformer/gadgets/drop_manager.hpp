#pragma once
// A drop zone below the course: it catches a falling robot and carries it
// back above the last platform it marked, for two light.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Robot_Ctrl;
class Lit_Cam_Ctrl;

class Drop_Manager : public Behaviour {
 public:
  Ref<Object> canvas_obj;
  Ref<Transform> robot_trans;
  Ref<Transform> cam_trans;
  Ref<Robot_Ctrl> m_Robot_Ctrl;
  Ref<Lit_Cam_Ctrl> m_Cam_Ctrl;
  Ref<Transform> cam_dele_root_trans;
  Vec3 aim_pos{0};
  Vec3 aim_up_pos{0};
  Ref<MeshRenderer> rend;
  bool has_rend = false;
  bool cannot_drop_ctrl = false;

  void start() override;
  void on_collision_enter(const Collision& c) override;
  void on_trigger_enter(Object& other) override;

  bool returning() const { return return_.running(); }

 private:
  void caught(Object& other);
  Routine Move_Back();
  RoutineHandle return_;
};

}  // namespace kc::game
