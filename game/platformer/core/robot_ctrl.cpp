/*
 * Turns a held press into a jump and settles the robot on what it lands on. Jump_Action opens and
 * releases a charge, but the charge grows and the push is given in fixed_update through
 * Jump_Judge. Power_Indicator runs beside it once per frame, draws the charge and can force the
 * release. A contact gives the jumps back and land_on prepares the platform, then starts the
 * routine that holds robot and platform in place while is_on_platform stays true. The steps and
 * routines speak to each other only through shared fields such as is_touch_down, do_jump and
 * touch_time.
 */
#include "game/platformer/core/robot_ctrl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/platform_value_fix.hpp"
#include "game/platformer/core/robot_rot.hpp"

namespace kc::game {

namespace {
// Accepts null, so callers can pass the object of a contact without testing it first.
bool is_platform(const Object* o) { return o && o->tag() == "platform"; }
}  // namespace

void Robot_Ctrl::awake() {
  // The scene starts dark; the opening light-up lifts the fog.
  if (RenderSettings* rs = RenderSettings::of(scene())) {
    if (rs->sky) rs->sky->set_float(Material::kSkyBoardY, 2.0f);
    rs->fog_start = 0;
    rs->fog_end = 0;
  }
}

void Robot_Ctrl::start() {
  if (!rig) rig = object().get_component<Rigidbody>();
  // The camera's pivots are made by the camera at creation.
  if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) {
    // Pivots that were already set are kept; only empty ones are taken from the camera.
    if (!cam_dele_trans) cam_dele_trans = cam->dele_transform;
    if (!cam_dele_root_trans) cam_dele_root_trans = cam->dele_root_trans;
  }
  // The bars show their fill through the uv offset their shader reads.
  for (MeshRenderer* bar : {p_i_rend1.get(), p_i_rend2.get(), p_i_rend3.get()})
    if (bar) bar->material().uv_offset_property = kBarFill;
  set_bars(0, 0, 0);
  if (Object* panel = robot_action_ctrl_canvas_trans.get()) panel->set_active(false);
  if (lit_prefs::flag("finish_boss2"))
    if (Object* grid = init_boss0_grid_obj.get()) grid->set_active(false);
  // With the double jump already unlocked, the box that teaches it has its message cleared, so
  // landing there stays silent.
  if (lit_prefs::flag("has_active_jump_twice")) {
    can_jump_twice = true;
    if (Platform_Value_Fix* p = m_twice_jump_active_box_Platform_Value_Fix.get())
      p->stand_on_first_time_show_info_str.clear();
  }
  // The stored bonus of 0 to 200 gives a cap of 400 to 600, the span the three bars are drawn for.
  // A bonus of 50 caps the charge at 450, so the second bar fills halfway and the third stays
  // empty.
  now_my_max_touch_time = lit_prefs::read(lit_prefs::kJumpBonus) + 400;
  if (Camera* cam = Camera::main(scene())) cam_trans = &cam->transform();
  show_count();
  // Kept as the starting colour for the blend to red when a full charge is held too long.
  if (MeshRenderer* board = power_indic_board_rend.get())
    power_indic_board_rend_clr_rem = board->material().get_color(kBoardColor, Color(0, 0, 0, 1));
  start_routine(Init_Lit());
}

void Robot_Ctrl::update() {
  const float d = dt();
  const float speed = rig ? glm::length(rig->velocity()) : 0.0f;
  // Eases toward 0.3 of the robot's speed, so a speed of 10 draws it toward 3. The share is capped
  // at 1 for long frames.
  cam_speed = move_toward_fraction(cam_speed, 0.3f * speed, std::min(1.0f, d));
  // The eyes follow the camera on every second frame only.
  if (game_time().frame_count % 2 == 0 && cam_trans) {
    for (auto& eye : chang_eyes_trans) {
      Transform* e = eye.get();
      if (!e) continue;
      e->look_at(cam_trans->position());
      e->rotate(Vec3(1, 0, 0), 90.0f);
    }
  }
}

// --- charging and the jump ---

void Robot_Ctrl::Jump_Action(bool finger_up) {
  if (!finger_up) {
    if (fire_times >= can_jump_times) return;
    // do_jump stays true after a jump, so it must be cleared here; otherwise the next physics step
    // would release the new charge at once.
    do_jump = false;
    is_touch_down = true;
    // Finished routines are dropped at each press, which keeps the list from growing with every
    // jump.
    std::erase_if(indicators_, [](const RoutineHandle& h) { return !h.running(); });
    indicators_.push_back(start_routine(Power_Indicator()));
    play("pre");
    return;
  }
  // A release without an open charge is ignored, such as lifting the finger after a forced jump
  // has already been pushed.
  if (!is_touch_down) return;
  do_jump = true;
  // Cleared at the release and not at the loss of contact, so Land_Motion_Manager stops pulling
  // the robot back before it lifts off.
  is_on_platform = false;
  fire_times += 1;
  // With two jumps allowed, the first release leaves 1 < 2 and the ready colour; the second gives
  // the spent colour.
  Power_indic_can_jump_is_not_black_clr(fire_times < can_jump_times);
}

void Robot_Ctrl::fixed_update() {
  // On the step that gives the push, the robot still touches its platform and may still be at
  // rest, so the test below would take it for landed.
  if (Jump_Judge()) return;
  // A release so quick that the push could not lift the robot out of its
  // contact leaves no new contact to give the jump back: a robot at rest on
  // a platform it still touches counts as landed again.
  Object* platform = nullptr;
  if (!is_on_platform && !is_touch_down && platform_still_touched(platform) && rig &&
      std::fabs(rig->velocity().y) <= 0.01f) {
    fire_times = 0;
    play("down");
    land_on(*platform);
  }
}

bool Robot_Ctrl::platform_still_touched(Object*& platform) const {
  // An entry counts only while its object exists, is active and still carries the platform tag.
  for (const Ref<Object>& p : touching_platforms_)
    if (Object* o = p.get(); o && o->active_in_hierarchy() && is_platform(o)) {
      platform = o;
      return true;
    }
  return false;
}

bool Robot_Ctrl::Jump_Judge() {
  if (!is_touch_down) return false;
  // The charge rises by 14 per step up to 400 and by 3.5 beyond. From 0 it passes 400 on the 29th
  // step, at 406, before the cap is applied. Growth comes before the release test, so even the
  // shortest tap gains one step.
  touch_time += touch_time < 400 ? 14.0f : 3.5f;
  touch_time = std::min(touch_time, static_cast<float>(now_my_max_touch_time));
  if (!do_jump) return false;
  if (Rigidbody* b = rig.get()) {
    // The push is twice as strong upward as forward and proportional to the charge: a touch_time
    // of 200 pushes twice as hard as 100.
    const Vec3 f = transform().forward() + 2.0f * Vec3(0, 1, 0);
    b->add_force(f * touch_time * jump_power_fac);
  }
  // Closing the charge makes the push happen once. do_jump is left set, since that is how
  // Power_Indicator tells a jump from a cancelled charge.
  is_touch_down = false;
  Power_Increace(-1);
  return true;
}

void Robot_Ctrl::Power_indic_can_jump_is_not_black_clr(bool can_fire) {
  set_board(can_fire ? power_indic_board_rend_clr1 : power_indic_board_rend_clr0);
}

void Robot_Ctrl::set_board(const Color& c) {
  if (MeshRenderer* board = power_indic_board_rend.get()) board->material().set_color(kBoardColor, c);
}

void Robot_Ctrl::set_bars(float f1, float f2, float f3) {
  // The fill goes into the y component; a bar that is missing is skipped.
  const float fills[3] = {f1, f2, f3};
  MeshRenderer* bars[3] = {p_i_rend1.get(), p_i_rend2.get(), p_i_rend3.get()};
  for (int i = 0; i < 3; ++i)
    if (bars[i]) bars[i]->material().set_vector(kBarFill, Vec4(0, fills[i], 0, 0));
}

void Robot_Ctrl::play(const char* state) {
  if (Animator* a = m_animator.get()) a->Play(state);
}

int Robot_Ctrl::power_indicators_running() const {
  return static_cast<int>(std::count_if(indicators_.begin(), indicators_.end(),
                                        [](const RoutineHandle& h) { return h.running(); }));
}

// Shows one charge from press to empty bars. It first follows touch_time while charging, then
// counts its own copy down, so the drain does not depend on what happens to touch_time after the
// jump.
Routine Robot_Ctrl::Power_Indicator() {
  float touch_time_rem = 0;
  float over_touch_time_count = 0;
  // Charging.
  for (;;) {
    // Tested before is_touch_down, because after a push both signs hold; the other order would
    // take the jump for a cancel and skip the drain.
    if (do_jump) {
      // is_touch_down falls only in a physics step, and the drain quits if it finds it set.
      // Waiting two frames gives that step time to come.
      co_await wait_frame();
      co_await wait_frame();
      break;
    }
    if (!is_touch_down) {
      // A gadget cancelled the charge: nothing will release it.
      set_bars(0, 0, 0);
      co_return;
    }
    const float t = touch_time;
    // A bar is full at 0.5. A charge of 200 gives 0.25 on the first bar, 450 gives 0.5 and 0.25,
    // and 550 gives 0.5, 0.5 and 0.25.
    if (t <= 400) set_bars(t * 0.00125f, 0, 0);
    else if (t <= 500) set_bars(0.5f, (t - 400) * 0.005f, 0);
    else if (t <= 600) set_bars(0.5f, 0.5f, (t - 500) * 0.005f);
    else Power_indic_can_jump_is_not_black_clr(false);
    // A charge that changed since the last frame is still growing and resets the overtime. Once it
    // stands at its cap, the board reddens.
    if (touch_time_rem != t) {
      touch_time_rem = t;
      over_touch_time_count = 0;
    } else {
      // Counted at double speed, so the limit of 1 is passed after about half a second at the cap.
      over_touch_time_count += 2 * dt();
      const float k = std::min(1.0f, over_touch_time_count);
      set_board(move_toward_fraction(power_indic_board_rend_clr_rem, Color(1, 0, 0, 1), k));
      if (over_touch_time_count > 1) {
        // Holding too long costs the charge: it falls to 100 before the forced release, and the
        // drain starts from 100 as well. The next pass of the loop sees do_jump and leaves.
        touch_time = 100;
        touch_time_rem = 100;
        over_touch_time_count = 0;
        Jump_Action(true);
      }
    }
    co_await wait_frame();
  }
  // Draining.
  float r = touch_time_rem;
  for (;;) {
    // A new press has its own indicator, which now owns the bars, so this one ends without
    // clearing them.
    if (is_touch_down) co_return;
    if (r <= 0) {
      set_bars(0, 0, 0);
      co_return;
    }
    // Up to 400 the drain takes 18 per frame, above that 6. Starting from 100, r drops below 0 in
    // six frames and the seventh pass empties the bars.
    if (r <= 400) {
      r -= 18;
      set_bars(r * 0.00125f, 0, 0);
    } else {
      const float old = r;
      r -= 6;
      if (old <= 500) set_bars(0.5f, (r - 400) * 0.005f, 0);
      else set_bars(0.5f, 0.5f, (r - 500) * 0.005f);
    }
    co_await wait_frame();
  }
}

// --- contacts ---

void Robot_Ctrl::on_collision_enter(const Collision& c) {
  // Any contact gives the jumps back, not just one with a platform.
  fire_times = 0;
  Object* other = c.other.get();
  if (!other) return;
  if (is_platform(other)) {
    // Recorded before the early returns below, so fixed_update knows of this platform even when
    // the contact does not count as a landing.
    std::erase_if(touching_platforms_, [](const Ref<Object>& p) { return !p; });
    touching_platforms_.emplace_back(other);
  }
  if (!enabled() || is_on_platform) return;
  play("down");
  if (!is_platform(other)) return;
  land_on(*other);
}

void Robot_Ctrl::land_on(Object& platform) {
  Platform_Value_Fix* p = platform.get_component<Platform_Value_Fix>();
  // Without platform values there is no landing: is_on_platform stays false and nothing is held in
  // place.
  if (!p) return;
  Transform& pt = platform.transform();
  if (!p->cannot_recolor)
    if (MeshRenderer* r = platform.get_component<MeshRenderer>()) r->material().set_color(kPlatformColor, already_hit_platform_clr);
  // A second jump needs both a platform that offers it and the unlocked ability.
  can_jump_times = (p->is_twice_jump_platform && can_jump_twice) ? 2 : 1;
  if (p->can_open_robot_menu) {
    is_on_menu_platform = true;
    now_menu_board_Platform_Value_Fix = p;
  }
  set_board(power_indic_board_rend_clr1);
  // Stops the sideways slide but leaves the vertical speed as it is.
  if (Rigidbody* b = rig.get()) b->set_velocity(Vec3(0, b->velocity().y, 0));
  is_on_platform = true;
  if (do_onplatform_cam_rot_reset && cam_dele_trans) {
    // The parent pivot takes the robot's facing in quarter turns, so a count of 3 gives 270
    // degrees, while the inner pivot returns to a 20 degree tilt.
    if (Transform* parent = cam_dele_trans->parent())
      parent->set_rotation(euler(0, 90.0f * static_cast<float>(robot_rot_degree_num), 0));
    cam_dele_trans->set_local_rotation(euler(20, 0, 0));
  }
  if (!p->cannot_mark_source_platform) {
    source_platform_pos = pt.position();
    now_land_trans = &pt;
    // Only a change of platform gets here. The one left behind is stopped and put back where it
    // was recorded, which must happen before now_land_pos is overwritten with the new position.
    if (pre_land_trans.get() != &pt) {
      if (Transform* pre = pre_land_trans.get()) {
        if (Rigidbody* pb = pre->object().get_component<Rigidbody>()) pb->set_velocity(Vec3(0));
        pre->set_position(now_land_pos);
      }
      pre_land_trans = &pt;
      now_land_pos = source_platform_pos;
      start_routine(Locate_Anchor_Motion());
    }
  }
  // The position is taken only when the platform changes. Landing again on one that was pushed
  // aside therefore still draws it back to its first place.
  if (lock_pose_land_trans_rem.get() != &pt) {
    lock_pose_land_trans_rem = &pt;
    lock_pose_land_trans_pos = pt.position();
  }
  start_routine(Land_Motion_Manager(&pt));
}

void Robot_Ctrl::on_collision_exit(const Collision& c) {
  Object* other = c.other.get();
  // Removes all entries of this object at once, along with those whose object is gone.
  std::erase_if(touching_platforms_, [other](const Ref<Object>& p) { return !p || p.get() == other; });
  if (!is_platform(other)) return;
  if (enabled() && is_on_platform) is_on_platform = false;
  is_on_menu_platform = false;
  now_menu_board_Platform_Value_Fix = nullptr;
  // Remembers which way the robot faced as it left the platform.
  robot_onplatform_rot_degree_num = robot_rot_degree_num;
}

// Works on each physics step until the robot leaves or the platform is gone. The reference is
// taken by value, so the routine holds its own across the waits.
Routine Robot_Ctrl::Land_Motion_Manager(Ref<Transform> platform) {
  for (;;) {
    co_await wait_physics_step();
    if (!is_on_platform || !platform) co_return;
    // Acts as a spring on platforms that physics can move: half a unit off its place gives a force
    // of 50 back toward it.
    if (Rigidbody* pb = platform->object().get_component<Rigidbody>(); pb && !pb->is_kinematic)
      pb->add_force((lock_pose_land_trans_pos - platform->position()) * 100.0f);
    if (Rigidbody* b = rig.get()) {
      const Vec3 at = b->object().transform().position();
      // The target uses the robot's own height, so it is drawn to the middle sideways only. With a
      // 0.02 s step it covers 0.06 of the distance each time.
      const Vec3 centre(platform->position().x, at.y, platform->position().z);
      b->move_position(move_toward_fraction(at, centre, std::min(1.0f, 3.0f * game_time().fixed_delta_time)));
    }
  }
}

Routine Robot_Ctrl::Locate_Anchor_Motion() {
  Transform* marker = locate_anchor_trans.get();
  if (!marker || !now_land_trans) co_return;
  marker->set_parent(now_land_trans.get(), false);
  marker->object().set_active(true);
  for (int n = 1; n <= 20; ++n) {
    // The marker is a child of the platform and may vanish between frames, so the reference is
    // tested before the raw pointer is used again.
    if (!locate_anchor_trans) co_return;
    // Over 14 frames the marker grows from 0.83 to 1.22 and rises from -0.28 to -0.02; the last
    // six shrink it from 1.25 to exactly 1.
    if (n <= 14) {
      marker->set_local_scale(Vec3(0.8f + 0.03f * n));
      marker->set_local_position(Vec3(0, 0.02f * n - 0.3f, 0));
    } else {
      marker->set_local_scale(Vec3(1.25f - 0.05f * (n - 15)));
    }
    co_await wait_frame();
  }
}

// --- turning ---

void Robot_Ctrl::Turn_Around(bool right) {
  // Adding 3 is a step back that never goes negative: a left turn from 0 gives 3, and a right turn
  // from 3 gives 0.
  robot_rot_degree_num = right ? (robot_rot_degree_num + 1) % 4 : (robot_rot_degree_num + 3) % 4;
  if (Robot_Rot* r = m_Robot_Rot.get()) r->Turn_Around(right);
}

KC_REFLECT(Robot_Ctrl) {
  c.field("can_jump_twice", &Robot_Ctrl::can_jump_twice)
      .field("cam_speed", &Robot_Ctrl::cam_speed)
      .field("health_num", &Robot_Ctrl::health_num)
      .field("base_full_health_num", &Robot_Ctrl::base_full_health_num)
      .field("do_jump", &Robot_Ctrl::do_jump)
      .field("is_touch_down", &Robot_Ctrl::is_touch_down)
      .field("touch_time", &Robot_Ctrl::touch_time)
      .field("rig", &Robot_Ctrl::rig)
      .field("is_on_platform", &Robot_Ctrl::is_on_platform)
      .field("is_on_menu_platform", &Robot_Ctrl::is_on_menu_platform)
      .field("locate_anchor_trans", &Robot_Ctrl::locate_anchor_trans)
      .field("cam_dele_trans", &Robot_Ctrl::cam_dele_trans)
      .field("p_i_rend1", &Robot_Ctrl::p_i_rend1)
      .field("p_i_rend2", &Robot_Ctrl::p_i_rend2)
      .field("p_i_rend3", &Robot_Ctrl::p_i_rend3)
      .field("text_mesh", &Robot_Ctrl::text_mesh)
      .field("power_indic_board_rend", &Robot_Ctrl::power_indic_board_rend)
      .field("power_indic_board_rend_clr0", &Robot_Ctrl::power_indic_board_rend_clr0)
      .field("power_indic_board_rend_clr1", &Robot_Ctrl::power_indic_board_rend_clr1)
      .field("power_indic_board_rend_clr2", &Robot_Ctrl::power_indic_board_rend_clr2)
      .field("m_animator", &Robot_Ctrl::m_animator)
      .field("source_platform_pos", &Robot_Ctrl::source_platform_pos)
      .field("fire_times", &Robot_Ctrl::fire_times)
      .field("already_hit_platform_clr", &Robot_Ctrl::already_hit_platform_clr)
      .field("pre_land_trans", &Robot_Ctrl::pre_land_trans)
      .field("now_land_trans", &Robot_Ctrl::now_land_trans)
      .field("now_land_pos", &Robot_Ctrl::now_land_pos)
      .field("robot_rot_degree_num", &Robot_Ctrl::robot_rot_degree_num)
      .field("robot_onplatform_rot_degree_num", &Robot_Ctrl::robot_onplatform_rot_degree_num)
      .field("m_Robot_Rot", &Robot_Ctrl::m_Robot_Rot)
      .field("cam_dele_root_trans", &Robot_Ctrl::cam_dele_root_trans)
      .field("m_Cam_Ctrl", &Robot_Ctrl::m_Cam_Ctrl)
      .field("do_onplatform_cam_rot_reset", &Robot_Ctrl::do_onplatform_cam_rot_reset)
      .field("power_indic_board_rend_clr_rem", &Robot_Ctrl::power_indic_board_rend_clr_rem)
      .field("cam_trans", &Robot_Ctrl::cam_trans)
      .field("init_boss0_grid_obj", &Robot_Ctrl::init_boss0_grid_obj)
      .field("robot_action_ctrl_canvas_trans", &Robot_Ctrl::robot_action_ctrl_canvas_trans)
      .field("m_twice_jump_active_box_Platform_Value_Fix", &Robot_Ctrl::m_twice_jump_active_box_Platform_Value_Fix)
      .field("chang_eyes_trans", &Robot_Ctrl::chang_eyes_trans)
      .field("jump_power_fac", &Robot_Ctrl::jump_power_fac)
      .field("now_my_max_touch_time", &Robot_Ctrl::now_my_max_touch_time)
      .field("can_jump_times", &Robot_Ctrl::can_jump_times)
      .field("now_menu_board_Platform_Value_Fix", &Robot_Ctrl::now_menu_board_Platform_Value_Fix)
      .field("lock_pose_land_trans_rem", &Robot_Ctrl::lock_pose_land_trans_rem)
      .field("lock_pose_land_trans_pos", &Robot_Ctrl::lock_pose_land_trans_pos)
      .field("now_lit_strength", &Robot_Ctrl::now_lit_strength)
      .field("lit", &Robot_Ctrl::lit)
      .property<int>("power_indicators_running", [](const Robot_Ctrl& r) { return r.power_indicators_running(); }, {})
      .op("Jump_Action", &Robot_Ctrl::Jump_Action)
      .op("Turn_Around", &Robot_Ctrl::Turn_Around)
      .op("Power_indic_can_jump_is_not_black_clr", &Robot_Ctrl::Power_indic_can_jump_is_not_black_clr)
      .op("Power_Increace", &Robot_Ctrl::Power_Increace)
      .op("Add_Or_Minus_Lit", &Robot_Ctrl::Add_Or_Minus_Lit)
      .op("Reset_Health", &Robot_Ctrl::Reset_Health);
}

}  // namespace kc::game
