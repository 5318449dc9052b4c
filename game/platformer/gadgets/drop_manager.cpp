/*
 * Brings a fallen robot back to a point above its source_platform_pos. caught() receives both
 * kinds of contact, switches off the robot, its physics and the camera script, and works out the
 * targets; Move_Back then plays the return over 105 frames and switches them on again. Until it
 * finishes, return_ blocks a second catch. With cannot_drop_ctrl set, a touch just makes the mesh
 * visible.
 */
#include "game/platformer/gadgets/drop_manager.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace kc::game {

namespace {
void set_colliders(Object& o, bool on) {
  for (Collider* c : o.get_components<Collider>()) c->set_enabled(on);
}
}  // namespace

void Drop_Manager::start() {
  if (!cannot_drop_ctrl)
    if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) cam_dele_root_trans = cam->dele_root_trans;
  // A renderer assigned beforehand wins over the object's own.
  if (!rend) rend = object().get_component<MeshRenderer>();
  has_rend = bool(rend);
  if (MeshRenderer* r = rend.get()) r->set_enabled(false);
}

void Drop_Manager::on_collision_enter(const Collision& c) {
  if (Object* o = c.other.get()) caught(*o);
}

void Drop_Manager::on_trigger_enter(Object& other) { caught(other); }

void Drop_Manager::caught(Object& other) {
  if (other.tag() != "Player") return;
  if (MeshRenderer* r = rend.get()) r->set_enabled(true);
  if (cannot_drop_ctrl || return_.running()) return;
  Robot_Ctrl* robot = m_Robot_Ctrl.get();
  if (!robot) return;
  if (Object* p = canvas_obj.get()) p->set_active(false);
  robot->Power_indic_can_jump_is_not_black_clr(false);
  robot->set_enabled(false);
  // Below zero the robot stays switched off and is not carried back; with a health of exactly 0 it
  // still is.
  if (robot->health_num < 0) return;
  if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) cam->set_enabled(false);
  robot->touch_time = 0;
  robot->do_jump = false;
  robot->is_touch_down = false;
  if (Rigidbody* b = robot->rig.get()) {
    b->set_velocity(Vec3(0));
    // Kinematic and without gravity or colliders, the robot can be moved by position through
    // whatever lies in between.
    b->set_kinematic(true);
    b->set_use_gravity(false);
  }
  set_colliders(robot->object(), false);
  aim_pos = robot->source_platform_pos + Vec3(0, 4, 0);
  const Vec3 at = robot->transform().position();
  // Makes the robot rise on the spot before it moves across: with source_platform_pos (10, 2, 0)
  // and the robot at (13, -20, 0), it heads for (13, 6, 0) first and (10, 6, 0) next.
  aim_up_pos = Vec3(at.x, aim_pos.y, at.z);
  return_ = start_routine(Move_Back());
}

Routine Drop_Manager::Move_Back() {
  Robot_Ctrl* robot = m_Robot_Ctrl.get();
  Transform* root = cam_dele_root_trans.get();
  if (!robot) co_return;
  Transform& rt = robot->transform();
  if (root) {
    // The facing is stored in quarter turns, so a 3 yaws the root by 270 degrees. The first child,
    // if there is one, holds the 20 degree pitch that the camera copies.
    root->set_rotation(euler(0, 90.0f * robot->robot_onplatform_rot_degree_num, 0));
    if (root->child_count() > 0) root->child(0)->set_local_rotation(euler(20, 0, 0));
  }
  for (int n = 1; n <= 105; ++n) {
    const float f = std::min(1.0f, 3 * dt());
    Transform* cam = cam_trans.get();
    if (cam && root) {
      cam->set_position(move_toward_fraction(cam->position(), root->position(), f));
      const Quat aim = root->child_count() > 0 ? root->child(0)->rotation() : root->rotation();
      cam->set_rotation(slerp_rotation(cam->rotation(), aim, f));
    }
    // Frames 1 to 34 move the camera root, 35 to 64 lift the robot and 65 to 105 carry it across.
    // These phases count frames, while the camera's follow fraction scales with dt.
    if (n <= 34) {
      if (root) root->set_position(move_toward_fraction(root->position(), aim_pos, 0.15f));
    } else if (n <= 64) {
      rt.set_position(move_toward_fraction(rt.position(), aim_up_pos, 0.15f));
    } else {
      rt.set_position(move_toward_fraction(rt.position(), aim_pos, 0.15f));
      if (root) rt.set_rotation(blend_rotation(rt.rotation(), root->rotation(), 0.1f));
    }
    co_await wait_frame();
    // robot and rt were taken before the wait, so the Ref is tested again before either is used.
    if (!m_Robot_Ctrl) co_return;
  }
  // Moving by fractions can leave a small gap, so the exact end pose is set here.
  rt.set_position_and_rotation(aim_pos, root ? root->rotation() : rt.rotation());
  robot->robot_rot_degree_num = robot->robot_onplatform_rot_degree_num;
  robot->source_platform_pos = aim_pos - Vec3(0, 3, 0);
  robot->fire_times = 2;
  robot->set_enabled(true);
  if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) cam->set_enabled(true);
  set_colliders(robot->object(), true);
  if (Rigidbody* b = robot->rig.get()) {
    b->set_kinematic(false);
    b->set_use_gravity(true);
  }
  if (Object* p = canvas_obj.get()) p->set_active(true);
  // The cost of a fall is charged only once the return is complete.
  robot->Power_Increace(-2);
  if (MeshRenderer* r = rend.get()) r->set_enabled(false);
}

KC_REFLECT(Drop_Manager) {
  c.field("canvas_obj", &Drop_Manager::canvas_obj)
      .field("robot_trans", &Drop_Manager::robot_trans)
      .field("cam_trans", &Drop_Manager::cam_trans)
      .field("m_Robot_Ctrl", &Drop_Manager::m_Robot_Ctrl)
      .field("m_Cam_Ctrl", &Drop_Manager::m_Cam_Ctrl)
      .field("cam_dele_root_trans", &Drop_Manager::cam_dele_root_trans)
      .field("aim_pos", &Drop_Manager::aim_pos)
      .field("aim_up_pos", &Drop_Manager::aim_up_pos)
      .field("rend", &Drop_Manager::rend)
      .field("has_rend", &Drop_Manager::has_rend)
      .field("cannot_drop_ctrl", &Drop_Manager::cannot_drop_ctrl)
      .property<bool>("returning", [](const Drop_Manager& d) { return d.returning(); }, {});
}

}  // namespace kc::game
