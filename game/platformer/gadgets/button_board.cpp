/*
 * Detects the robot standing on a board and, for a switching board, swaps two boards with the
 * robot riding along. A contact starts Resett on cor, which waits for a proper stand and then
 * starts Switch_Pos_Action on ride_cor_. The ride switches the robot and its camera off in
 * begin_ride, moves everything by position and switches them on again at the end. The two boards
 * also write each other's state, so is_ok, is_switched_board_pos, do_switch_pos and pos0 can
 * change from outside the object.
 */
#include "game/platformer/gadgets/button_board.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace kc::game {

namespace {
void set_colliders(Object& o, bool on) {
  for (Collider* c : o.get_components<Collider>()) c->set_enabled(on);
}
void set_kinematic(Object& o, bool k) {
  if (Rigidbody* b = o.get_component<Rigidbody>()) {
    if (k) b->set_velocity(Vec3(0));
    b->set_kinematic(k);
  }
}
}  // namespace

void Button_Board::start() {
  m_Robot_Ctrl = scene().find_instance<Robot_Ctrl>();
  pos0 = transform().position();
}

Button_Board* Button_Board::partner() const {
  Transform* p = switch_aim_trans.get();
  return p ? p->object().get_component<Button_Board>() : nullptr;
}

void Button_Board::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  if (!o || o->tag() != "Player") return;
  is_ok = true;
  // Of a switching pair, the board touched last is the one that counts as pressed.
  if (do_switch_pos)
    if (Button_Board* p = partner()) p->is_ok = false;
  if (!is_switched_board_pos && !ride_cor_.running()) {
    cor.stop();
    cor = start_routine(Resett());
  }
}

void Button_Board::on_collision_exit(const Collision& c) {
  Object* o = c.other.get();
  // Leaving early cancels the wait in Resett, so a brief brush starts no ride; is_ok stays set.
  if (o && o->tag() == "Player") cor.stop();
}

Routine Button_Board::Resett() {
  for (;;) {
    Robot_Ctrl* robot = m_Robot_Ctrl.get();
    if (robot && glm::length(robot->transform().position() - transform().position()) <= 2) break;
    co_await wait_frame();
  }
  // Being near is not enough: a robot touching from below waits here until it is at least as high
  // as the board.
  for (;;) {
    Robot_Ctrl* robot = m_Robot_Ctrl.get();
    if (robot && robot->transform().position().y >= transform().position().y) break;
    co_await wait_frame();
  }
  is_switched_board_pos = true;
  if (!do_switch_pos) co_return;
  // The ride runs on its own handle: the contact end that switching the
  // robot's collider off brings must not cut it short.
  ride_cor_ = start_routine(Switch_Pos_Action());
}

void Button_Board::begin_ride() {
  Robot_Ctrl* robot = m_Robot_Ctrl.get();
  Lit_Cam_Ctrl* cam = robot ? robot->m_Cam_Ctrl.get() : nullptr;
  if (cam) {
    cam->set_enabled(false);
    cam->transform().set_parent(&robot->transform(), true);
  }
  if (robot) {
    if (Transform* root = robot->cam_dele_root_trans.get()) root->set_parent(&robot->transform(), true);
    // A charge held through the ride would release itself at the other end.
    robot->touch_time = 0;
    robot->do_jump = false;
    robot->is_touch_down = false;
    robot->Power_indic_can_jump_is_not_black_clr(false);
    set_kinematic(robot->object(), true);
    set_colliders(robot->object(), false);
    robot->set_enabled(false);
  }
  if (Object* p = canvas_obj.get()) p->set_active(false);
  if (Button_Board* p = partner()) {
    // Arms the partner for the way back. This board has is_switched_board_pos set and starts no
    // new ride until a ride on the partner clears it in the same way.
    p->is_switched_board_pos = false;
    p->do_switch_pos = true;
  }
}

Routine Button_Board::Switch_Pos_Action() {
  begin_ride();
  set_kinematic(object(), true);
  co_await wait_end_of_frame();
  Button_Board* p = partner();
  Robot_Ctrl* robot = m_Robot_Ctrl.get();
  if (!p || !robot) co_return;
  Transform& pt = p->transform();
  set_kinematic(p->object(), true);
  const Vec3 P = pt.position();
  // 25 frames of 0.04 make up the full distance. With this board at x = 0 and the partner at x =
  // 10, step is 0.4 along x; the partner goes the other way and sinks 0.2 a frame, ending 5 units
  // lower so that the two do not meet.
  const Vec3 step = (P - transform().position()) * 0.04f;
  Lit_Cam_Ctrl* cam = robot->m_Cam_Ctrl.get();
  Transform* root = robot->cam_dele_root_trans.get();
  for (int i = 0; i < 25; ++i) {
    pt.set_position(pt.position() - step - Vec3(0, 0.2f, 0));
    transform().set_position(transform().position() + step);
    robot->transform().set_position(robot->transform().position() + step);
    // A factor of 0.9 leaves about 7% of the offset after 25 frames, which draws the camera in
    // towards the robot.
    if (cam) cam->transform().set_local_position(cam->transform().local_position() * 0.9f);
    if (root) root->set_local_position(root->local_position() * 0.9f);
    co_await wait_end_of_frame();
  }
  // Measured from where the dip ended, so 25 steps lift the partner into the old place; the exact
  // position set afterwards removes the rounding error.
  const Vec3 step1 = (pos0 - pt.position()) * 0.04f;
  for (int i = 0; i < 25; ++i) {
    pt.set_position(pt.position() + step1);
    co_await wait_end_of_frame();
  }
  pt.set_position(pos0);
  // The partner takes the old pos0 before this board's is replaced by P; in the other order both
  // would hold the same place.
  p->pos0 = pos0;
  pos0 = P;
  set_kinematic(p->object(), false);
  // The robot's landing records still describe the place it left, so they are moved to the board's
  // new position before its script is enabled again.
  robot->now_land_trans = &transform();
  robot->pre_land_trans = &transform();
  robot->source_platform_pos = transform().position();
  robot->now_land_pos = transform().position();
  // The standing spring holds the board where it now is, not where it was.
  robot->lock_pose_land_trans_rem = &transform();
  robot->lock_pose_land_trans_pos = transform().position();
  set_kinematic(object(), false);
  robot->is_on_platform = true;
  set_kinematic(robot->object(), false);
  set_colliders(robot->object(), true);
  robot->set_enabled(true);
  if (cam) {
    cam->set_enabled(true);
    cam->transform().set_parent(nullptr, true);
  }
  if (root) root->set_parent(nullptr, true);
  if (Object* panel = canvas_obj.get()) panel->set_active(true);
}

KC_REFLECT(Button_Board) {
  c.field("canvas_obj", &Button_Board::canvas_obj)
      .field("is_switched_board_pos", &Button_Board::is_switched_board_pos)
      .field("do_switch_pos", &Button_Board::do_switch_pos)
      .field("switch_aim_trans", &Button_Board::switch_aim_trans)
      .field("pos0", &Button_Board::pos0)
      .field("m_Robot_Ctrl", &Button_Board::m_Robot_Ctrl)
      .field("is_ok", &Button_Board::is_ok)
      .property<bool>("riding", [](const Button_Board& b) { return b.riding(); }, {});
}

}  // namespace kc::game
