// The robot's light count: its changes, the flash on the label and board,
// the light level it sets for the whole scene, the opening light-up and
// death below zero.
#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/user_info_canvas.hpp"
#include "game/shared/smoothing.hpp"

namespace kc::game {

namespace {

// Both guards run before the lookup, which keeps the index within 1 to 9. A count of 5 gives 0.4,
// and 10 or more gives full light.
float light_level_for(int count) {
  static const float table[10] = {0, 0.05f, 0.13f, 0.21f, 0.32f, 0.4f, 0.5f, 0.6f, 0.75f, 0.85f};
  if (count >= 10) return 1;
  if (count <= 0) return 0;
  return table[count];
}

// The fog starts at half its end distance, so an end of 100 fogs from 50 to 100. A scene without
// render settings is left alone.
void set_fog_end(Scene& s, float end) {
  if (RenderSettings* rs = RenderSettings::of(s)) {
    rs->fog_end = end;
    rs->fog_start = end * 0.5f;
  }
}

const Color kDyingLabel = hsv_to_rgb(0.02f, 0.5f, 1);

}  // namespace

// The bought level is read on each call, so a purchase counts from the next refill on.
int Robot_Ctrl::full_health_num() const { return base_full_health_num + lit_prefs::read(lit_prefs::kLightLevel); }

void Robot_Ctrl::show_count() {
  if (RichText3D* t = text_mesh.get()) t->text = std::to_string(health_num);
}

// The count changes before the routine starts, because the routine reads it to choose between
// flash and death. A change of 0 flashes as a gain.
void Robot_Ctrl::Power_Increace(int add_numm) {
  health_num += add_numm;
  if (add_numm < 0) {
    touch_time = 0;
    play("up");
  }
  show_count();
  start_routine(Power_Num_Anim(add_numm >= 0));
}

// Leaves touch_time as it is, unlike a loss through Power_Increace, and plays the loss flash
// whatever the sign of the change.
void Robot_Ctrl::Add_Or_Minus_Lit(int add_numm) {
  health_num += add_numm;
  show_count();
  play("up");
  start_routine(Power_Num_Anim(false));
}

// With 30 as full and 12 left this adds 18. A count above full gives a negative difference, which
// plays as a loss.
void Robot_Ctrl::Reset_Health() { Power_Increace(full_health_num() - health_num); }

// Stops the previous Health_Manager before starting another, so that two fades started here do not
// write the light and fog at once.
Routine Robot_Ctrl::Power_Num_Anim(bool is_add) {
  Health_Manager_cor.stop();
  Health_Manager_cor = start_routine(Health_Manager());
  // Below zero the flash is skipped, since its end would turn the label white again.
  if (health_num < 0) {
    if (RichText3D* t = text_mesh.get()) t->face_color = kDyingLabel;
    co_await wait_frame();
    co_return;
  }
  Color c = power_indic_board_rend_clr1;
  if (is_add) {
    if (RichText3D* t = text_mesh.get()) t->face_color = hsv_to_rgb(0.167f, 1, 1);
    for (int i = 1; i <= 30; ++i) {
      c = move_toward_fraction(c, i <= 14 ? power_indic_board_rend_clr2 : power_indic_board_rend_clr1, 0.2f);
      set_board(c);
      co_await wait_frame();
    }
  } else {
    for (int i = 1; i <= 20; ++i) {
      // Saturation climbs by 0.1 a frame to 1 at frame 10, then falls to 0 at frame 20, which is
      // white at full value.
      const float s = i <= 9 ? 0.1f * i : 0.1f * (20 - i);
      if (RichText3D* t = text_mesh.get()) t->face_color = hsv_to_rgb(0.02f, s, 1);
      co_await wait_frame();
    }
  }
  if (RichText3D* t = text_mesh.get()) t->face_color = Color(1, 1, 1, 1);
}

// Runs one of two courses: death below zero, or a fade of the scene from its present level to the
// one the count calls for.
Routine Robot_Ctrl::Health_Manager() {
  if (health_num < 0) {
    if (RichText3D* t = text_mesh.get()) {
      t->face_color = kDyingLabel;
      t->text = "0";
    }
    // A gain that arrives before the landing starts a new fade, which then rises from darkness.
    now_lit_strength = 0;
    while (!is_on_platform && enabled()) co_await wait_frame();
    co_await wait_frame();
    // The count is read again after the wait, so a robot back at zero or more by then keeps its
    // run.
    if (health_num >= 0) co_return;
    // The fog closing alone does not say why the course starts again.
    if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>()) hud->Special_Info(kOutOfLight, 3);
    if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) cam->Set_Cam_localpos(-8);
    float t = 0;
    while (t < 1) {
      t = eased_progress(t, 2, dt());
      set_fog_end(scene(), 22 * (1 - t));
      if (t >= 1) break;
      co_await wait_frame();
    }
    engine().load_scene("lit0");
    co_return;
  }
  if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>()) {
    // The first warning needs exactly 15, and 11 to 14 stay silent. From 10 down, the second one
    // repeats at each change.
    if (health_num == 15) hud->Special_Info("光源不足!\n请尽快补充光源", 3);
    else if (health_num <= 10) hud->Special_Info("光界开始衰退!\n请尽快补充光源", 3);
  }
  if (now_lit_strength > 1) co_return;
  const float a = light_level_for(health_num);
  // Starting from the current strength lets a fade that replaces an unfinished one go on without a
  // jump.
  const float r = now_lit_strength;
  if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) cam->Set_Cam_localpos(-8 - 10 * a);
  float t = 0;
  while (t < 1) {
    t = eased_progress(t, 1, dt());
    now_lit_strength = r + (a - r) * t;
    const float level = clamp01(now_lit_strength);
    if (Light* l = lit.get()) l->intensity = level;
    if (RenderSettings* rs = RenderSettings::of(scene()))
      if (rs->sky) rs->sky->set_float(Material::kSkyBoardY, 2 - 1.05f * level);
    // A count of 5 has level 0.4 and ends at a fog distance of 53.2; the range runs from 22 in
    // darkness to 100 at full light.
    set_fog_end(scene(), 22 + 78 * level);
    if (t >= 1) break;
    co_await wait_frame();
  }
}

// Opens the fog from 0 to 22, the distance at which Health_Manager's range begins, and shows the
// control panel only once that is done.
Routine Robot_Ctrl::Init_Lit() {
  if (RichText3D* t = text_mesh.get()) t->text = "0";
  now_lit_strength = 0;
  if (Light* l = lit.get()) l->intensity = 0;
  if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) cam->Set_Cam_localpos(-8);
  float t = 0;
  while (t < 1) {
    t = eased_progress(t, 2, dt());
    set_fog_end(scene(), 22 * t);
    co_await wait_frame();
  }
  if (Object* panel = robot_action_ctrl_canvas_trans.get()) panel->set_active(true);
}

}  // namespace kc::game
