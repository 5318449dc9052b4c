#include "game/platformer/core/robot_rot.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace kc::game {

void Robot_Rot::start() {
  // Unset in the scene: the camera's own pivots, made at its creation; the
  // root turns with the robot and the rig follows it smoothly.
  if (Robot_Ctrl* r = m_Robot_Ctrl.get())
    if (Lit_Cam_Ctrl* cam = r->m_Cam_Ctrl.get()) {
      if (!cam_dele_trans) cam_dele_trans = cam->dele_transform;
      if (!cam_trans) cam_trans = cam->dele_root_trans;
    }
}

void Robot_Rot::Turn_Around(bool right) { start_routine(Rot_Motion(right)); }

Routine Robot_Rot::Rot_Motion(bool right) {
  Robot_Ctrl* robot = m_Robot_Ctrl.get();
  const bool with_cam = robot && robot->is_on_platform && robot->do_onplatform_cam_rot_reset;
  const Quat level_pitch = euler(20, 0, 0);
  for (int n = 5; n <= 90; n += 5) {
    Transform& me = transform();
    const Quat turned = me.rotation() * angle_axis(right ? 5.0f : -5.0f, Vec3(0, 1, 0));
    // A dynamic body keeps its new rotation only when the body is told.
    if (Rigidbody* b = object().get_component<Rigidbody>(); b && !b->is_kinematic) b->move_rotation(turned);
    else me.set_rotation(turned);
    if (with_cam) {
      if (Transform* cam = cam_trans.get())
        cam->set_rotation(n < 20 ? blend_rotation(cam->rotation(), me.rotation(), 0.1f) : me.rotation());
      if (Transform* pivot = cam_dele_trans.get())
        pivot->set_local_rotation(blend_rotation(pivot->local_rotation(), level_pitch, 0.1f));
    }
    co_await wait_frame();
  }
  if (with_cam)
    if (Transform* pivot = cam_dele_trans.get()) pivot->set_local_rotation(level_pitch);
}

KC_REFLECT(Robot_Rot) {
  c.field("m_Robot_Ctrl", &Robot_Rot::m_Robot_Ctrl)
      .field("cam_dele_trans", &Robot_Rot::cam_dele_trans)
      .field("cam_trans", &Robot_Rot::cam_trans)
      .op("Turn_Around", &Robot_Rot::Turn_Around);
}

}  // namespace kc::game
