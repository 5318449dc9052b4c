/*
 * Places the level camera's square viewport at start and, while can_cam_action is set, eases the
 * camera root toward the cube and the camera along its local z. The wanted z, cam_pos_forward,
 * drifts to about -12 while Touch_Ctrl reports a rolling cube and back to about -10 afterwards;
 * the camera itself trails behind it.
 */
#include "game/keyboard_game/level/cam_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"

namespace kc::game {

void Cam_Ctrl::start() {
  m_Touch_Ctrl = scene().find_instance<Touch_Ctrl>();
  cam = Camera::main(scene());
  if (!cam) return;
  cam_trans = &cam->transform();
  // Parked off the left edge until the square view slides in.
  const Square_View v = square_view(screen().width, screen().height);
  cam->viewport = Vec4(v.parked_x(), v.y, v.width, v.height);
}

Square_View square_view(int screen_w, int screen_h) {
  // Sizes below 1 count as 1, which keeps the divisions valid. A 1080x1920 screen gives height
  // 0.5625 and y 0.21875, so the square is centred vertically.
  const float w = static_cast<float>(std::max(1, screen_w));
  const float h = static_cast<float>(std::max(1, screen_h));
  Square_View v;
  if (w <= h) {
    v.height = w / h;
    v.y = (h - w) * 0.5f / h;
  } else {
    v.width = h / w;
    v.home_x = (w - h) * 0.5f / w;
  }
  return v;
}

void Cam_Ctrl::update() {
  if (!can_cam_action) return;
  if (cam_trans_parent && cube_trans)
    cam_trans_parent->set_position(
        move_toward_fraction(cam_trans_parent->position(), cube_trans->position(), 3.0f * dt()));

  const bool rolling = m_Touch_Ctrl && m_Touch_Ctrl->is_cube_roting;
  bool changed = false;
  // The wanted z moves one unit per second, so the full way between the two limits takes about two
  // seconds.
  if (rolling && cam_pos_forward > -12.0f) {
    cam_pos_forward -= dt();
    changed = true;
  } else if (!rolling && cam_pos_forward < -10.0f) {
    cam_pos_forward += dt();
    changed = true;
  }
  if (changed) {
    is_cam_forward_motion = true;
    cam_forward_motion_finished_tim = 0;
  } else if (is_cam_forward_motion) {
    // The camera closes only a dt share of its gap each frame, so it keeps following for five
    // seconds after the wanted z has settled.
    if (cam_forward_motion_finished_tim < 5.0f) cam_forward_motion_finished_tim += dt();
    else is_cam_forward_motion = false;
  }

  if (is_cam_forward_motion && cam_trans) {
    Vec3 p = cam_trans->local_position();
    p.z = move_toward_fraction(p.z, cam_pos_forward, dt());
    cam_trans->set_local_position(p);
  }
}

void Cam_Ctrl::Do_Cam_Height_Pos_Action() { start_routine(Cam_Height_Pos_Action()); }

Routine Cam_Ctrl::Cam_Height_Pos_Action() {
  const Vec3 aim(0, cam_pos_height, 0);
  float t = 5.0f;
  while (t > 0) {
    // Easing by a dt share for five seconds leaves less than 1% of the starting gap.
    if (cam_trans) cam_trans->set_local_position(move_toward_fraction(cam_trans->local_position(), aim, dt()));
    t -= dt();
    co_await wait_frame();
  }
  if (cam_trans) cam_trans->set_position(aim);
}

KC_REFLECT(Cam_Ctrl) {
  c.field("cam", &Cam_Ctrl::cam)
      .field("cam_trans_parent", &Cam_Ctrl::cam_trans_parent)
      .field("cam_trans", &Cam_Ctrl::cam_trans)
      .field("cam_pos_height", &Cam_Ctrl::cam_pos_height)
      .field("cube_trans", &Cam_Ctrl::cube_trans)
      .field("cam_pos_forward", &Cam_Ctrl::cam_pos_forward)
      .field("m_Touch_Ctrl", &Cam_Ctrl::m_Touch_Ctrl)
      .field("is_cam_forward_motion", &Cam_Ctrl::is_cam_forward_motion)
      .field("cam_forward_motion_finished_tim", &Cam_Ctrl::cam_forward_motion_finished_tim)
      .field("can_cam_action", &Cam_Ctrl::can_cam_action)
      .op("Do_Cam_Height_Pos_Action", &Cam_Ctrl::Do_Cam_Height_Pos_Action);
}

}  // namespace kc::game
