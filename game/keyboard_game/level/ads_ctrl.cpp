#include "game/keyboard_game/level/ads_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/keyboard_game/level/pird_and_heart_manager.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"
#include "game/shared/link_settings.hpp"

namespace kc::game {
namespace {

void set_shown(const Ref<Object>& o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

void Ads_Ctrl::on_enable() {
  reward_taken_ = false;
  const Touch_Ctrl* tc = scene().find_instance<Touch_Ctrl>();
  if (info_txt) info_txt->text = kInfoHead + std::to_string(tc ? tc->step_num : 0) + kInfoTail;
  // No answer can be given while the panel is up.
  set_shown(judge_same_btn0, false);
  set_shown(judge_same_btn1, false);
  if (Ads_Btn) Ads_Btn->interactable = true;
  set_shown(replay_btn_obj, true);
  if (ads_btn_text) {
    ads_btn_text->text = kAdsBtnLabel;
    if (Transform* holder = ads_btn_text->transform().parent()) holder->object().set_active(true);
  }
}

void Ads_Ctrl::Jump_To_Scene() { engine().load_scene("0"); }

void Ads_Ctrl::Close_Ads_Panel() {
  // The reward link already won the level: closing now would hand out a
  // heart and stop the win half way.
  if (reward_taken_) return;
  closed_frame_ = engine().clock().frame;
  if (auto* tc = scene().find_instance<Touch_Ctrl>()) {
    tc->can_cube_rot = true;
    if (auto* pm = scene().find_instance<Pird_And_Heart_Manager>()) pm->New_Heart_For_Ads();
  }
  set_shown(judge_same_btn0, true);
  set_shown(judge_same_btn1, true);
  object().set_active(false);
}

void Ads_Ctrl::Has_Download_Ads() {
  // One press only: a second one within the frame would end the level twice.
  if (reward_taken_ || (Ads_Btn && !Ads_Btn->interactable)) return;
  // Close pressed earlier in the same frame hid the panel: the reward link
  // still wins, so the panel comes back to run it.
  if (!object().active_self()) {
    if (closed_frame_ != engine().clock().frame) return;
    object().set_active(true);
  }
  reward_taken_ = true;
  if (Ads_Btn) Ads_Btn->interactable = false;
  start_routine(Do_Has_Download_Ads());
}

Routine Ads_Ctrl::Do_Has_Download_Ads() {
  engine().open_url(link_setting("reward_app_page_address", reward_app_page_address));
  co_await wait_frame();
  if (auto* tc = scene().find_instance<Touch_Ctrl>()) tc->Download_Ads_so_is_directly_be_end();
  if (auto* pm = scene().find_instance<Pird_And_Heart_Manager>()) pm->Is_Settele();
  // Removed rather than hidden as in on_enable, since the level has ended and no more answers are
  // to be given.
  if (judge_same_btn0) scene().remove(*judge_same_btn0);
  if (judge_same_btn1) scene().remove(*judge_same_btn1);
  object().set_active(false);
}

KC_REFLECT(Ads_Ctrl) {
  c.field("Ads_Btn", &Ads_Ctrl::Ads_Btn)
      .field("ads_btn_text", &Ads_Ctrl::ads_btn_text)
      .field("replay_btn_obj", &Ads_Ctrl::replay_btn_obj)
      .field("judge_same_btn0", &Ads_Ctrl::judge_same_btn0)
      .field("judge_same_btn1", &Ads_Ctrl::judge_same_btn1)
      .field("info_txt", &Ads_Ctrl::info_txt)
      .field("reward_app_page_address", &Ads_Ctrl::reward_app_page_address)
      .op("Jump_To_Scene", &Ads_Ctrl::Jump_To_Scene)
      .op("Close_Ads_Panel", &Ads_Ctrl::Close_Ads_Panel)
      .op("Has_Download_Ads", &Ads_Ctrl::Has_Download_Ads);
}

}  // namespace kc::game
