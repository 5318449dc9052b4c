/*
 * Turns the control values into leg poses. start builds parallel lists in which index i stands for
 * child i + 1; late_update copies the controls into the selected leg's entries, and fixed_update
 * drives the legs and the marker from those lists. Since late_update keeps overwriting the
 * selected entries, select_leg first loads that leg's stored pose into the controls; otherwise a
 * newly selected leg would take over the previous leg's pose.
 */
#include "game/bug_scene/bugs_ctrl.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "game/bug_scene/bugs_ui_ctrl.hpp"

namespace kc::game {

void Bugs_Ctrl::start() {
  robot_UI = scene().find_instance<Bugs_UI_Ctrl>();
  set_up_legs();
}

void Bugs_Ctrl::set_up_legs() {
  eulerX.clear();
  eulerZ.clear();
  legs_lengths.clear();
  leg_ConfigurableJoints.clear();
  legs_foots_trans.clear();
  legs_rends.clear();
  // Children 1..legs_count are the legs; the last child is the key mount, so
  // a tree with fewer legs than asked for gets only the legs it has.
  const int available = std::max(0, transform().child_count() - 2);
  // The trimmed count is written back: asking for 6 legs on a body with 6 children leaves 4.
  // Bugs_UI_Ctrl also reads it to decide whether to show the next-leg button.
  if (legs_count > available) legs_count = available;
  if (legs_count < 0) legs_count = 0;
  for (int i = 0; i < legs_count; ++i) {
    Transform* leg = transform().child(i + 1);
    eulerX.push_back(0);
    eulerZ.push_back(0);
    legs_lengths.push_back(1);
    leg_ConfigurableJoints.push_back(leg->object().get_component<ConfigurableJoint>());
    // A missing part still adds an empty entry, so one index fits every list.
    Transform* drawn = leg->child_count() > 0 ? leg->child(0) : nullptr;
    Transform* foot = leg->child_count() > 1 ? leg->child(1) : nullptr;
    legs_foots_trans.push_back(foot);
    MeshRenderer* rend = drawn ? drawn->object().get_component<MeshRenderer>() : nullptr;
    legs_rends.push_back(rend);
    if (rend) rend->material().set_color(kIdleLeg);
  }
}

void Bugs_Ctrl::Init_Bugs_Ctrl() {
  leg_ctrl_index = 0;
  select_leg();
  can_ctrl = true;
}

void Bugs_Ctrl::Next_Leg_Index() {
  if (!can_ctrl) return;
  leg_ctrl_index = leg_ctrl_index + 1 == legs_count ? 0 : leg_ctrl_index + 1;
  select_leg();
}

void Bugs_Ctrl::select_leg() {
  // A negative index casts to a huge size_t that matches no leg, so all of them turn idle.
  const auto i = static_cast<size_t>(leg_ctrl_index);
  // Undoes the scaling of late_update: an x_value of 0.4 was stored as eulerZ -30, and -30 / -75
  // gives 0.4 again.
  if (Bugs_UI_Ctrl* ui = robot_UI.get(); ui && has_leg(leg_ctrl_index))
    ui->Set_Now_Value(eulerZ[i] / -static_cast<float>(leg_euler_limit), eulerX[i] / static_cast<float>(leg_euler_limit),
                      legs_lengths[i]);
  for (size_t k = 0; k < legs_rends.size(); ++k)
    if (MeshRenderer* r = legs_rends[k].get()) r->material().set_color(k == i ? kSelectedLeg : kIdleLeg);
  // Restarts the marker's glide, now toward the new leg's foot.
  direct_info_tran_lerp_tim = 0;
}

void Bugs_Ctrl::late_update() {
  if (!can_ctrl || !has_leg(leg_ctrl_index)) return;
  Bugs_UI_Ctrl* ui = robot_UI.get();
  if (!ui) return;
  const auto i = static_cast<size_t>(leg_ctrl_index);
  eulerX[i] = leg_euler_limit * ui->y_value;
  eulerZ[i] = -leg_euler_limit * ui->x_value;
  legs_lengths[i] = ui->leg_length_value;
}

void Bugs_Ctrl::fixed_update() {
  const float step = dt();
  drive_legs(step);
  glide_marker(step);
}

// The shortest list sets how many legs are usable; one empty list means none.
size_t Bugs_Ctrl::complete_legs() const {
  return std::min({eulerX.size(), eulerZ.size(), legs_lengths.size(), leg_ConfigurableJoints.size(),
                   legs_foots_trans.size(), legs_rends.size()});
}

void Bugs_Ctrl::drive_legs(float step) {
  // A step of 0.02 gives a fraction of 0.16; the cap keeps steps above 0.125 from overshooting the
  // length.
  const float f = std::min(1.0f, 8.0f * step);
  for (size_t i = 0; i < complete_legs(); ++i) {
    if (ConfigurableJoint* j = leg_ConfigurableJoints[i].get()) j->set_target_rotation(euler(eulerX[i], 0, eulerZ[i]));
    Transform* leg = transform().child(static_cast<int>(i) + 1);
    if (!leg) continue;
    leg->set_local_scale(move_toward_fraction(leg->local_scale(), Vec3(1, legs_lengths[i], 1), f));
  }
}

void Bugs_Ctrl::glide_marker(float step) {
  Transform* marker = direct_info_tran.get();
  if (!marker || !has_leg(leg_ctrl_index)) return;
  Transform* foot = legs_foots_trans[static_cast<size_t>(leg_ctrl_index)].get();
  if (!foot) return;
  // The growing sum is the fraction applied to the gap still left, so the glide starts slowly and
  // lands on the foot once the steps add up to 1. After that the marker copies the foot's pose
  // directly.
  if (direct_info_tran_lerp_tim < 1) {
    direct_info_tran_lerp_tim += step;
    const float f = std::min(1.0f, direct_info_tran_lerp_tim);
    marker->set_position_and_rotation(move_toward_fraction(marker->position(), foot->position(), f),
                                      blend_rotation(marker->rotation(), foot->rotation(), f));
  } else {
    marker->set_position_and_rotation(foot->position(), foot->rotation());
  }
}

KC_REFLECT(Bugs_Ctrl) {
  c.field("legs_count", &Bugs_Ctrl::legs_count)
      .property<int>("leg_euler_limit", [](const Bugs_Ctrl&) { return Bugs_Ctrl::leg_euler_limit; }, nullptr)
      .field("direct_info_tran", &Bugs_Ctrl::direct_info_tran)
      .field("robot_UI", &Bugs_Ctrl::robot_UI)
      .field("can_ctrl", &Bugs_Ctrl::can_ctrl)
      .field("leg_ConfigurableJoints", &Bugs_Ctrl::leg_ConfigurableJoints)
      .field("legs_foots_trans", &Bugs_Ctrl::legs_foots_trans)
      .field("legs_rends", &Bugs_Ctrl::legs_rends)
      .field("eulerX", &Bugs_Ctrl::eulerX)
      .field("eulerZ", &Bugs_Ctrl::eulerZ)
      .field("legs_lengths", &Bugs_Ctrl::legs_lengths)
      .field("leg_ctrl_index", &Bugs_Ctrl::leg_ctrl_index)
      .field("direct_info_tran_lerp_tim", &Bugs_Ctrl::direct_info_tran_lerp_tim)
      .op("Init_Bugs_Ctrl", &Bugs_Ctrl::Init_Bugs_Ctrl)
      .op("Next_Leg_Index", &Bugs_Ctrl::Next_Leg_Index);
}

}  // namespace kc::game
