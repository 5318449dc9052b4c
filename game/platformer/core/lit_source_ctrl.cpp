/*
 * Dims the source while the robot is inside and brightens it again afterwards, by scaling one
 * authored power and emission. start() records both as the full values, and the trigger events
 * then start Do_Scal, which drives set_power frame by frame. is_shrink blocks a second entry until
 * an exit clears it. With is_once set the exit does nothing, so the single fade runs to its end
 * and removes the object.
 */
#include "game/platformer/core/lit_source_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/user_info_canvas.hpp"
#include "game/shared/smoothing.hpp"

namespace kc::game {

void Lit_Source_Ctrl::start() {
  rend = object().get_component<MeshRenderer>();
  if (MeshRenderer* r = rend.get()) {
    power_rem = r->material().get_float(kPower, 1.0f);
    glow_ = r->material().emission();
  }
}

// The glow is drawn through the emission, scaled by the power.
void Lit_Source_Ctrl::set_power(float p) {
  // The emission follows the ratio to the recorded power: with power_rem 2, a p of 0.5 gives k =
  // 0.25, a quarter of the authored glow. A power_rem of 0 gives no glow instead of a division by
  // zero.
  MeshRenderer* r = rend.get();
  if (!r) return;
  r->material().set_float(kPower, p);
  const float k = power_rem > 0 ? p / power_rem : 0.0f;
  r->material().set_emission(Color(glow_.r * k, glow_.g * k, glow_.b * k, 1));
}

void Lit_Source_Ctrl::on_trigger_enter(Object& other) {
  if (is_shrink || other.tag() != "Player") return;
  is_shrink = true;
  if (Robot_Ctrl* robot = other.get_component<Robot_Ctrl>()) robot->Reset_Health();
  if (!cannot_info_txt)
    if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>()) hud->Special_Info("光源已充满", 3);
  start_routine(Do_Scal(true));
}

void Lit_Source_Ctrl::on_trigger_exit(Object& other) {
  if (is_once) return;
  is_shrink = false;
  if (other.tag() == "Player") start_routine(Do_Scal(false));
}

Routine Lit_Source_Ctrl::Do_Scal(bool do_small) {
  float t = 0;
  for (;;) {
    t = eased_progress(t, 5, dt());
    set_power(do_small ? power_rem * (1 - t) : power_rem * t);
    co_await wait_frame();
    // Tested after the power is set, so the pass that reaches the end still draws its final value.
    if (t >= 1) break;
  }
  if (is_once) scene().remove(object());
}

KC_REFLECT(Lit_Source_Ctrl) {
  c.field("power_rem", &Lit_Source_Ctrl::power_rem)
      .field("rend", &Lit_Source_Ctrl::rend)
      .field("is_shrink", &Lit_Source_Ctrl::is_shrink)
      .field("is_once", &Lit_Source_Ctrl::is_once)
      .field("cannot_info_txt", &Lit_Source_Ctrl::cannot_info_txt);
}

}  // namespace kc::game
