/*
 * Pulses an object's scale between its starting size and 1.1 times that, and offers operations
 * that open a web address or move to another scene. start() has to run first, since it captures
 * the scale and settles both addresses. Scene jumps go through the mask found in the scene, which
 * loads the new scene after its fade.
 */
#include "game/shared/jump_to_velu_pan.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "game/shared/black_mask.hpp"
#include "game/shared/link_settings.hpp"

namespace kc::game {

void fade_to_scene(Scene& scene, const std::string& name) {
  if (auto* m = scene.find_instance<Black_Mask>()) m->Lerp_To_Scene(name);
}

void Jump_To_Velu_Pan::start() {
  // Both scales come from the live transform, so values loaded into these two fields are
  // overwritten.
  scal0 = transform().local_scale();
  scal1 = scal0 * 1.1f;
  // Addresses are settings: the data folder's settings.json overrides the scene.
  sibling_app_page_address = link_setting("sibling_app_page_address", sibling_app_page_address);
  community_post_address = link_setting("community_post_address", community_post_address);
}

void Jump_To_Velu_Pan::update() {
  // Doubling the time makes one full pulse last a second: at 0.25 s the fraction is 0.5 and the
  // scale 1.05 times the start.
  float c = clamp01(ping_pong(2.0f * static_cast<float>(game_time().time), 1.0f));
  transform().set_local_scale(scal0 + (scal1 - scal0) * c);
}

void Jump_To_Velu_Pan::Do_Jump_To_Velu_Pan() { engine().open_url(sibling_app_page_address); }
void Jump_To_Velu_Pan::Do_Jump_To_Page() { engine().open_url(community_post_address); }
void Jump_To_Velu_Pan::Do_Jump_To_Scene(std::string str) { fade_to_scene(scene(), str); }

KC_REFLECT(Jump_To_Velu_Pan) {
  c.field("scal0", &Jump_To_Velu_Pan::scal0)
      .field("scal1", &Jump_To_Velu_Pan::scal1)
      .field("sibling_app_page_address", &Jump_To_Velu_Pan::sibling_app_page_address)
      .field("community_post_address", &Jump_To_Velu_Pan::community_post_address)
      .op("Do_Jump_To_Velu_Pan", &Jump_To_Velu_Pan::Do_Jump_To_Velu_Pan)
      .op("Do_Jump_To_Page", &Jump_To_Velu_Pan::Do_Jump_To_Page)
      .op("Do_Jump_To_Scene", &Jump_To_Velu_Pan::Do_Jump_To_Scene);
}

}  // namespace kc::game
