/*
 * Moves a goal point that hangs on a pivot, and lets the real camera trail after it. motion_type
 * decides who drives the pivot: at 0, update follows the hero and takes drags; at 1 or 2, a
 * routine follows the given craft in physics steps. Both ways end in ease_camera, so switching
 * between them gives a glide and not a jump. Times are converted to real time first, which keeps
 * the camera's pace when the game is slowed.
 */
#include "game/trail_game/trail_cam_ctrl.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

namespace {
float unscaled(float scaled) {
  // At a time scale of 0.5, a scaled 0.01 s becomes 0.02 s of real time. At scale 0 the value is
  // passed through, which avoids dividing by zero.
  const float s = game_time().time_scale;
  return s > 0 ? scaled / s : scaled;
}
}  // namespace

void Trail_Cam_Ctrl::start() {
  if (Transform* g = cam_dele_trans.get()) cam_dele_trans_local_pos_z = g->local_position().z;
  // Taken once there is a screen: a width of 0 would make every drag infinite.
  const int w = screen().width;
  // A drag across the whole width turns the view by 150 degrees, whatever the resolution; at 1500
  // pixels that is 0.1 degree per pixel.
  screen_scal_factor = w > 0 ? 150.0f / float(w) : 0.0f;
}

// Without a goal the minimum itself is returned, so no caller sees a height below it.
float Trail_Cam_Ctrl::goal_height() const { return cam_dele_trans ? cam_dele_trans->position().y : kMinHeight; }

void Trail_Cam_Ctrl::update() {
  if (motion_type == 0) play_motion(unscaled(game_time().delta_time));
  // The turn lifts the goal: with the goal behind the pivot (negative local
  // z) a nose-up turn would lower it further and roll the view over.
  if (cam_dele_root && cam_dele_trans && goal_height() < kMinHeight)
    cam_dele_root->rotate(kRight, cam_dele_trans_local_pos_z < 0 ? 5.0f : -5.0f, Space::Self);
}

void Trail_Cam_Ctrl::play_motion(float udt) {
  Transform* hero = hero_trans.get();
  Transform* pivot = cam_dele_root.get();
  Transform* goal = cam_dele_trans.get();
  if (!hero || !pivot || !goal) return;
  Vec3 e = pivot->euler_angles();
  // Angles are brought to 0..360 to test the limits: a pitch of -5 becomes 355 and is left alone,
  // 280 is set to 290 (that is -70), and 100 to 70.
  float x = e.x < 0 ? e.x + 360 : e.x;
  if (x > 180 && x < 290) pivot->set_euler_angles(Vec3(290, e.y, 0));
  else if (x > 70 && x < 180) pivot->set_euler_angles(Vec3(70, e.y, 0));
  pivot->set_position(hero->position());
  const Input& in = input();
  if (!cannot_player_control && in.touch_count() == 1) {
    const Vec2 d = in.touch(0).delta_position;
    pivot->rotate(kUp, d.x * screen_scal_factor, Space::World);
    // Kept after the sideways turn and before the tilt, so that a drag which would sink the goal
    // loses only its tilt and still turns the view.
    const Quat turned = pivot->rotation();
    pivot->rotate(kRight, d.y * screen_scal_factor, Space::Self);
    // The goal is placed before its height is tested. Its distance follows the hero's size: local
    // z -10 at scale 2 gives -20.
    goal->set_local_position(kForward * (cam_dele_trans_local_pos_z * hero->local_scale().z));
    if (goal_height() < kMinHeight) pivot->set_rotation(turned);
  }
  goal->set_local_position(kForward * (cam_dele_trans_local_pos_z * hero->local_scale().z));
  ease_camera(udt);
}

void Trail_Cam_Ctrl::ease_camera(float udt) {
  Transform* cam = cam_trans.get();
  Transform* goal = cam_dele_trans.get();
  if (!cam || !goal) return;
  // At 60 frames per second this is 0.05 of the remaining way per frame; from a third of a second
  // up, the camera lands on the goal.
  const float f = std::min(1.0f, 3.0f * udt);
  cam->set_position_and_rotation(move_toward_fraction(cam->position(), goal->position(), f),
                                 slerp_rotation(cam->rotation(), goal->rotation(), f));
}

void Trail_Cam_Ctrl::Is_Touch_Slider(bool indeed_touch_slider) { cannot_player_control = indeed_touch_slider; }

void Trail_Cam_Ctrl::Set_cam_dele_root_euler(Vec3 euler) {
  if (Transform* p = cam_dele_root.get()) p->set_euler_angles(euler);
}

void Trail_Cam_Ctrl::Cam_Motion_For_Spawn_New_Monster(Ref<Transform> aim_trans) {
  // The loop ends by itself only when the type changes, so an old motion of the same type would go
  // on beside the new one.
  motion_cor_.stop();
  motion_cor_ = start_routine(scripted_motion(aim_trans, 1));
}

void Trail_Cam_Ctrl::Cam_Motion_For_Finish_A_Monster(Ref<Transform> aim_trans) {
  motion_cor_.stop();
  motion_cor_ = start_routine(scripted_motion(aim_trans, 2));
}

Routine Trail_Cam_Ctrl::scripted_motion(Ref<Transform> aim_trans, int type) {
  Transform* aim = aim_trans.get();
  Transform* pivot = cam_dele_root.get();
  Transform* goal = cam_dele_trans.get();
  if (!aim || !pivot || !goal) co_return;
  motion_type = type;
  pivot->set_euler_angles(Vec3(-5, 0, 0));
  // Type 1 stands back a little for larger craft: scale 3 gives 1.2 times the distance.
  const float grow = type == 1 ? (aim->local_scale().z - 1) * 0.1f + 1 : 1.0f;
  goal->set_local_position(kForward * (cam_dele_trans_local_pos_z * grow));
  // Both motions end with their object: nothing reads a removed craft.
  while (motion_type == type && aim_trans) {
    pivot->set_position(aim_trans->position());
    ease_camera(unscaled(game_time().fixed_delta_time));
    co_await wait_physics_step();
  }
}

KC_REFLECT(Trail_Cam_Ctrl) {
  c.field("cannot_player_control", &Trail_Cam_Ctrl::cannot_player_control)
      .field("hero_trans", &Trail_Cam_Ctrl::hero_trans)
      .field("cam_trans", &Trail_Cam_Ctrl::cam_trans)
      .field("cam_dele_root", &Trail_Cam_Ctrl::cam_dele_root)
      .field("cam_dele_trans", &Trail_Cam_Ctrl::cam_dele_trans)
      .field("cam_dele_trans_local_pos_z", &Trail_Cam_Ctrl::cam_dele_trans_local_pos_z)
      .field("screen_scal_factor", &Trail_Cam_Ctrl::screen_scal_factor)
      .field("motion_type", &Trail_Cam_Ctrl::motion_type)
      .property<bool>("scripted_motion_running", [](const Trail_Cam_Ctrl& t) { return t.scripted_motion_running(); }, nullptr)
      .op("Is_Touch_Slider", &Trail_Cam_Ctrl::Is_Touch_Slider)
      .op("Set_cam_dele_root_euler", &Trail_Cam_Ctrl::Set_cam_dele_root_euler)
      .op("Cam_Motion_For_Spawn_New_Monster", &Trail_Cam_Ctrl::Cam_Motion_For_Spawn_New_Monster)
      .op("Cam_Motion_For_Finish_A_Monster", &Trail_Cam_Ctrl::Cam_Motion_For_Finish_A_Monster);
}

}  // namespace kc::game
