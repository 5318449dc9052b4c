/*
 * Follows the robot through a chain of transforms: dele_root_trans sits on the robot, its child
 * dele_transform holds the pitch and yaw that drags change, and this object eases toward that
 * pivot with the camera hanging under it. A tap on the robot's menu starts Look_Menu, which flies
 * the camera out of the rig and onto the menu; Close_Menu starts Look_Robot, which brings it back.
 * Both flights share cor, so one replaces the other, and look_menu blocks drags and taps until the
 * return is complete.
 */
#include "game/platformer/core/lit_cam_ctrl.hpp"

#include <algorithm>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/robot_menu.hpp"
#include "game/platformer/core/user_info_canvas.hpp"
#include "game/shared/smoothing.hpp"

namespace kc::game {

// The pivot is made here because start and the updates use it without a check.
void Lit_Cam_Ctrl::awake() {
  game_time().target_frame_rate = 60;
  Object* root = scene().create_object("cam_dele_root");
  dele_root_trans = &root->transform();
  Object* pivot = scene().create_object("cam_dele", root);
  pivot->transform().set_local_euler_angles(Vec3(20, 0, 0));
  dele_transform = &pivot->transform();
}

void Lit_Cam_Ctrl::start() {
  if (lit_prefs::flag("turn_off_sfx") && cam) {
    // A silent scene: the camera's sound sources stay quiet.
    for (AudioSource* a : cam->object().get_components<AudioSource>()) a->set_enabled(false);
  }
  if (cam) cam_local_pos_z_rem = cam->local_position().z;
  // Jumps straight to the pivot, so the scene does not open with the camera gliding in.
  if (robot_trans) {
    dele_root_trans->set_position(robot_trans->position());
    transform().set_position(dele_transform->position());
    transform().set_rotation(dele_transform->rotation());
  }
}

Camera* Lit_Cam_Ctrl::camera() const { return cam ? cam->object().get_component<Camera>() : nullptr; }

float Lit_Cam_Ctrl::field_of_view() const {
  Camera* c = camera();
  return c ? c->field_of_view : 60.0f;
}

void Lit_Cam_Ctrl::set_fov(float f) {
  if (Camera* c = camera()) c->field_of_view = f;
}

void Lit_Cam_Ctrl::update() {
  handle_touch();
  const float d = dt();
  if (Robot_Ctrl* r = m_Robot_Ctrl.get()) cam_speed = r->cam_speed + 4;
  if (robot_trans) dele_root_trans->set_position(robot_trans->position());
  // The fraction is capped at 1 so a long frame cannot overshoot. With cam_speed 6 and a frame of
  // 1/60 s it is 0.1.
  transform().set_rotation(blend_rotation(transform().rotation(), dele_transform->rotation(), std::min(1.0f, d * cam_speed)));
  if (is_touch_menu) {
    touch_menu_tim_count += d;
    // A press counts as a tap for 0.2 s. handle_touch ran earlier in this update, so a release in
    // the expiring frame still counts.
    if (touch_menu_tim_count > 0.2f) is_touch_menu = false;
  }
}

// Position follows in the physics step, where the robot's body moves, while rotation follows in
// update.
void Lit_Cam_Ctrl::fixed_update() {
  const float f = std::min(1.0f, game_time().fixed_delta_time * cam_speed);
  transform().set_position(move_toward_fraction(transform().position(), dele_transform->position(), f));
}

// The first menu or solid hit decides, so this depends on raycast_all returning the nearest hits
// first.
bool Lit_Cam_Ctrl::ray_hits_menu(const Vec2& p) const {
  Camera* c = camera();
  if (!c) return false;
  const WorldRay ray = c->screen_point_to_ray(p);
  RayQuery q;
  q.origin = ray.origin;
  q.direction = ray.direction;
  q.hit_triggers = true;
  // The menu is a trigger on the robot's back; other triggers (light
  // sources, boxes) are seen through, solid things are not.
  for (const RaycastHit& hit : raycast_all(scene(), q)) {
    if (!hit.collider) continue;
    if (hit.collider->object().tag() == "menu") return true;
    if (!hit.collider->is_trigger) return false;
  }
  return false;
}

void Lit_Cam_Ctrl::handle_touch() {
  Input& in = input();
  if (in.touch_count() < 1) return;
  const Touch& t = in.touch(0);
  // Two fingers are a pinch (the mouse wheel plays one), not a drag.
  if (!look_menu && in.touch_count() == 1) {
    touchDeltaPosition = t.delta_position * 0.2f;
    const Vec3 e = dele_transform->local_euler_angles();
    // Angles above 180 are brought below zero, 350 to -10, so the clamp takes them to 0 and not to
    // 65.
    float pitch = e.x > 180 ? e.x - 360 : e.x;
    // Dragging up by 50 gives 10 degrees after the 0.2 scaling, and a pitch of 20 becomes 10.
    pitch = std::clamp(pitch - touchDeltaPosition.y, 0.0f, 65.0f);
    dele_transform->set_local_euler_angles(Vec3(pitch, e.y + touchDeltaPosition.x, 0));
  }
  if (t.phase == TouchPhase::Began && can_open_menu && ray_hits_menu(t.position) && !look_menu) {
    touch_menu_tim_count = 0;
    is_touch_menu = true;
  }
  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
    Robot_Ctrl* r = m_Robot_Ctrl.get();
    // The release must hit the menu as well, within the tap time and with the robot standing on a
    // platform; can_open_menu is checked at the press alone.
    if (r && r->is_on_platform && ray_hits_menu(t.position) && is_touch_menu && !look_menu) {
      cor.stop();
      cor = start_routine(Look_Menu());
    }
    is_touch_menu = false;
  }
}

void Lit_Cam_Ctrl::Set_Cam_localpos(float z) {
  // Stored even during the Dasha view, which applies it when it ends.
  cam_local_pos_z_rem = z;
  if (is_Dasha_View) return;
  Do_Set_Cam_localpos_cor.stop();
  Do_Set_Cam_localpos_cor = start_routine(Do_Set_Cam_localpos(z));
}

void Lit_Cam_Ctrl::Dasha_View(bool is_dw) {
  if (is_dw == is_Dasha_View) return;
  // Must change before the calls below: Set_Cam_localpos returns early while it is true, and the
  // glide picks its field of view by it.
  is_Dasha_View = is_dw;
  if (!is_dw) {
    Set_Cam_localpos(cam_local_pos_z_rem);
    return;
  }
  Do_Set_Cam_localpos_cor.stop();
  Do_Set_Cam_localpos_cor = start_routine(Do_Set_Cam_localpos(-3));
}

Routine Lit_Cam_Ctrl::Do_Set_Cam_localpos(float z) {
  if (!cam) co_return;
  const float z0 = cam->local_position().z;
  const float f0 = field_of_view();
  const float F = is_Dasha_View ? 100.0f : 60.0f;
  float t = 0;
  while (t < 1) {
    // Heading for 1.1 makes the glide end after about ln 11 / 0.5 = 4.8 s; a pure approach to 1
    // would never arrive.
    t += (1.1f - t) * std::min(1.0f, 0.5f * dt());
    const float k = std::min(1.0f, t);
    if (!cam) co_return;
    // x and y are set outright to 0 and 1; z alone glides.
    cam->set_local_position(Vec3(0, 1, z0 + (z - z0) * k));
    set_fov(f0 + (F - f0) * k);
    co_await wait_frame();
  }
}

void Lit_Cam_Ctrl::Close_Menu() {
  if (!look_menu) return;
  // This may cut Look_Menu short in mid-flight. Look_Robot starts from wherever the camera is, and
  // another call during the return restarts it from there.
  cor.stop();
  cor = start_routine(Look_Robot());
}

Routine Lit_Cam_Ctrl::Look_Menu() {
  // The distance glide writes the camera's position and field of view each frame and would fight
  // this flight.
  Do_Set_Cam_localpos_cor.stop();
  if (Robot_Menu* menu = scene().find_instance<Robot_Menu>()) menu->Do_Open_Menu();
  if (Object* panel = robot_action_ctrl_canvas_obj.get()) panel->set_active(false);
  if (cam) cam_local_pos_z_rem = cam->local_position().z;
  // Set before the flight so that drags and further taps are ignored from its first step.
  look_menu = true;
  // Taken before the flight: a close during it must fly back to this view.
  field_view_fac_rem = field_of_view();
  if (!cam || !cam_menu_pos0 || !cam_menu_pos) co_return;
  const float step = game_time().fixed_delta_time;
  Vec3 p0 = cam->position();
  Quat q0 = cam->rotation();
  float t = 0;
  while (t < 1) {
    co_await wait_physics_step();
    // At five per second each leg takes about half a second. The targets are read again each step,
    // so a moving anchor is followed.
    t = std::min(1.0f, t + (1.1f - t) * std::min(1.0f, 5 * step));
    cam->set_position(p0 + (cam_menu_pos0->position() - p0) * t);
    cam->set_rotation(blend_rotation(q0, cam_menu_pos0->rotation(), t));
  }
  if (PostEffects* v = volume.get()) v->depth_of_field = true;
  // The second leg starts from the pose actually reached, and depth of field is already on for it.
  p0 = cam->position();
  q0 = cam->rotation();
  t = 0;
  while (t < 1) {
    co_await wait_physics_step();
    t = std::min(1.0f, t + (1.1f - t) * std::min(1.0f, 5 * step));
    cam->set_position(p0 + (cam_menu_pos->position() - p0) * t);
    cam->set_rotation(blend_rotation(q0, cam_menu_pos->rotation(), t));
    // Blends from the current value, so it closes in faster than t and is exactly 120 at t = 1.
    set_fov(field_of_view() + (120 - field_of_view()) * t);
  }
  cam->set_parent(cam_menu_pos.get(), false);
  // A zero local pose puts the camera exactly on the anchor, and from here it moves along with it.
  cam->set_local_position(Vec3(0));
  cam->set_local_rotation(identity_quat());
  if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>()) hud->User_Info(true);
}

Routine Lit_Cam_Ctrl::Look_Robot() {
  Do_Set_Cam_localpos_cor.stop();
  if (Robot_Menu* menu = scene().find_instance<Robot_Menu>()) menu->Do_Close_Menu();
  if (!cam) co_return;
  const float step = game_time().fixed_delta_time;
  Vec3 p0 = cam->position();
  Quat q0 = cam->rotation();
  float t = 0;
  // Without this anchor the first leg is skipped and the camera flies straight back to the rig.
  if (cam_menu_pos0) {
    while (t < 1) {
      co_await wait_physics_step();
      t = std::min(1.0f, t + (1.1f - t) * std::min(1.0f, 5 * step));
      cam->set_position(p0 + (cam_menu_pos0->position() - p0) * t);
      cam->set_rotation(blend_rotation(q0, cam_menu_pos0->rotation(), t));
      set_fov(field_of_view() + (field_view_fac_rem - field_of_view()) * t);
    }
  }
  if (PostEffects* v = volume.get()) v->depth_of_field = false;
  cam->set_parent(&transform(), true);
  // Read after the change of parent, because the last leg runs in the rig's own space and so still
  // lands correctly while the robot moves.
  const Vec3 lp0 = cam->local_position();
  const Quat lq0 = cam->local_rotation();
  const Vec3 target(0, 1, cam_local_pos_z_rem);
  t = 0;
  while (t < 1) {
    co_await wait_physics_step();
    t = std::min(1.0f, t + (1.1f - t) * std::min(1.0f, 5 * step));
    cam->set_local_position(lp0 + (target - lp0) * t);
    cam->set_local_rotation(blend_rotation(lq0, identity_quat(), t));
    set_fov(field_of_view() + (field_view_fac_rem - field_of_view()) * t);
  }
  cam->set_local_position(target);
  cam->set_local_rotation(identity_quat());
  set_fov(field_view_fac_rem);
  // Cleared at the very end, so touch control and the action panel come back once the camera is in
  // place.
  look_menu = false;
  if (Object* panel = robot_action_ctrl_canvas_obj.get()) panel->set_active(true);
}

KC_REFLECT(Lit_Cam_Ctrl) {
  c.field("robot_action_ctrl_canvas_obj", &Lit_Cam_Ctrl::robot_action_ctrl_canvas_obj)
      .field("volume", &Lit_Cam_Ctrl::volume)
      .field("m_Robot_Ctrl", &Lit_Cam_Ctrl::m_Robot_Ctrl)
      .field("cam", &Lit_Cam_Ctrl::cam)
      .field("cam_menu_pos0", &Lit_Cam_Ctrl::cam_menu_pos0)
      .field("cam_menu_pos", &Lit_Cam_Ctrl::cam_menu_pos)
      .field("dele_root_trans", &Lit_Cam_Ctrl::dele_root_trans)
      .field("dele_transform", &Lit_Cam_Ctrl::dele_transform)
      .field("robot_trans", &Lit_Cam_Ctrl::robot_trans)
      .field("touchDeltaPosition", &Lit_Cam_Ctrl::touchDeltaPosition)
      .field("cam_speed", &Lit_Cam_Ctrl::cam_speed)
      .field("look_menu", &Lit_Cam_Ctrl::look_menu)
      .field("is_touch_menu", &Lit_Cam_Ctrl::is_touch_menu)
      .field("is_Dasha_View", &Lit_Cam_Ctrl::is_Dasha_View)
      .field("cam_local_pos_z_rem", &Lit_Cam_Ctrl::cam_local_pos_z_rem)
      .field("touch_menu_tim_count", &Lit_Cam_Ctrl::touch_menu_tim_count)
      .field("can_open_menu", &Lit_Cam_Ctrl::can_open_menu)
      .field("field_view_fac_rem", &Lit_Cam_Ctrl::field_view_fac_rem)
      .property<float>("field_of_view", [](const Lit_Cam_Ctrl& c) { return c.field_of_view(); }, {})
      .property<bool>("menu_view_running", [](const Lit_Cam_Ctrl& c) { return c.cor.running(); }, {})
      .op("Set_Cam_localpos", &Lit_Cam_Ctrl::Set_Cam_localpos)
      .op("Dasha_View", &Lit_Cam_Ctrl::Dasha_View)
      .op("Close_Menu", &Lit_Cam_Ctrl::Close_Menu);
}

}  // namespace kc::game
