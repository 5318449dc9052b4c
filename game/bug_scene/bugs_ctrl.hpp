#pragma once
// The walking bug: one joint per leg, posed one leg at a time from the
// controls; the joints and the ground contacts carry the body.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/physics/configurable_joint.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace kc::game {

class Bugs_UI_Ctrl;

class Bugs_Ctrl : public Behaviour {
 public:
  static constexpr int leg_euler_limit = 75;

  int legs_count = 6;
  Ref<Transform> direct_info_tran;
  Ref<Bugs_UI_Ctrl> robot_UI;
  bool can_ctrl = false;
  std::vector<Ref<ConfigurableJoint>> leg_ConfigurableJoints;
  std::vector<Ref<Transform>> legs_foots_trans;
  std::vector<Ref<MeshRenderer>> legs_rends;
  std::vector<float> eulerX;
  std::vector<float> eulerZ;
  std::vector<float> legs_lengths;
  int leg_ctrl_index = 0;
  float direct_info_tran_lerp_tim = 0;

  void start() override;
  void late_update() override;
  void fixed_update() override;

  void Init_Bugs_Ctrl();
  void Next_Leg_Index();

  // Colours of a leg's drawn part.
  static constexpr Color kSelectedLeg{1, 0, 0, 1};
  static constexpr Color kIdleLeg{0.8f, 0.8f, 0.8f, 0.8f};

 private:
  void set_up_legs();
  void select_leg();
  void drive_legs(float step);
  void glide_marker(float step);
  // Every per-leg list has an entry for leg i: the lists can be changed from
  // scene data or the console, so none is trusted to match the others.
  bool has_leg(int i) const { return i >= 0 && static_cast<size_t>(i) < complete_legs(); }
  size_t complete_legs() const;
};

}  // namespace kc::game
