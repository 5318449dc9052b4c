/*
 * Fills and toggles the HUD labels and keeps the coin balance in step with lit_prefs. start()
 * loads the saved count, User_Icon changes and saves it, and opening the panel with User_Info
 * reads it again. Two routines hide the timed labels, and their handles are stopped before a
 * restart so that an older timer cannot hide a newer text.
 */
#include "game/platformer/core/user_info_canvas.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace kc::game {

namespace {
// An unset label is skipped, so the HUD also runs with some labels left unassigned.
void show(const Ref<UILabel>& l, bool on) {
  if (UILabel* p = l.get()) p->object().set_active(on);
}
void say(const Ref<UILabel>& l, const std::string& s) {
  if (UILabel* p = l.get()) p->text = s;
}
}  // namespace

void User_Info_Canvas::start() {
  now_icon_num = lit_prefs::read(lit_prefs::kIcon);
  show_coins();
  refresh_ill_state();
}

void User_Info_Canvas::show_coins() {
  const std::string s = "金币:" + std::to_string(now_icon_num);
  say(temp_coin_num_txt, s);
  say(coin_num_txt, s);
}

void User_Info_Canvas::Special_Info(std::string str, float last_tim) {
  // A message that arrives while the panel is open is dropped, not queued.
  if (now_is_open) return;
  say(special_info_txt, str);
  Show_Special_Info_cor.stop();
  Show_Special_Info_cor = start_routine(Show_Special_Info(last_tim));
}

Routine User_Info_Canvas::Show_Special_Info(float last_tim) {
  show(special_info_txt, true);
  co_await wait_seconds(last_tim);
  show(special_info_txt, false);
}

void User_Info_Canvas::User_Icon(int add_num) {
  // Coins are never negative, and a long session cannot overflow them.
  const long long sum = static_cast<long long>(now_icon_num) + add_num;
  // Spending more than the balance ends at 0 without any error: 5 coins and -8 give 0. Code that
  // charges a price has to compare it with the balance beforehand.
  now_icon_num = static_cast<int>(std::clamp<long long>(sum, 0, lit_prefs::kCountMax));
  lit_prefs::write(lit_prefs::kIcon, now_icon_num);
  show_coins();
  Temp_Show_Icon_Num_cor.stop();
  Temp_Show_Icon_Num_cor = start_routine(Temp_Show_Icon_Num());
}

Routine User_Info_Canvas::Temp_Show_Icon_Num() {
  show(temp_coin_num_txt, true);
  co_await wait_seconds(3);
  show(temp_coin_num_txt, false);
}

void User_Info_Canvas::User_Info(bool do_open) {
  now_is_open = do_open;
  show(coin_num_txt, do_open);
  show(user_info_txt, do_open);
  show(ill_state_txt, !do_open);
  if (!do_open) return;
  // Stopping the routine also cancels the hide at its end, so the label is switched off directly.
  Show_Special_Info_cor.stop();
  show(special_info_txt, false);
  now_icon_num = lit_prefs::read(lit_prefs::kIcon);
  show_coins();
  // The starting value when the scene has no robot. The saved level is added to it, so a level of
  // 5 then shows 35.
  int base = 30;
  if (auto* robot = scene().find_instance<Robot_Ctrl>()) base = robot->base_full_health_num;
  using namespace lit_prefs;
  say(user_info_txt, "光源容量:" + std::to_string(base + read(kLightLevel)) +
                         "\n跳跃距离:" + std::to_string(400 + read(kJumpBonus)) +
                         "\n弹药容量:" + std::to_string(10 + read(kAmmoBonus)) +
                         "\n防御:" + std::to_string(1 + read(kDefence)));
}

// Type 1 adds to the jump count and type 0 to the left-right count; any other value only rewrites
// the label.
void User_Info_Canvas::Ill_State(int state_type) {
  if (state_type == 1) jump_back_count += 1;
  else if (state_type == 0) left_right_count += 1;
  refresh_ill_state();
}

// Lowers both counts together and stops each at 0: 2 and 0 become 1 and 0.
void User_Info_Canvas::Reduce_Ill_State() {
  left_right_count = std::max(0, left_right_count - 1);
  jump_back_count = std::max(0, jump_back_count - 1);
  refresh_ill_state();
}

void User_Info_Canvas::refresh_ill_state() {
  const std::string a = left_right_count > 0 ? "左右反转:" + std::to_string(left_right_count) : "";
  const std::string b = jump_back_count > 0 ? "跳跃后退:" + std::to_string(jump_back_count) : "";
  // The line break is added whatever the counts, so the jump text stays on the second line.
  say(ill_state_txt, a + "\n" + b);
}

KC_REFLECT(User_Info_Canvas) {
  c.field("temp_coin_num_txt", &User_Info_Canvas::temp_coin_num_txt)
      .field("coin_num_txt", &User_Info_Canvas::coin_num_txt)
      .field("user_info_txt", &User_Info_Canvas::user_info_txt)
      .field("ill_state_txt", &User_Info_Canvas::ill_state_txt)
      .field("special_info_txt", &User_Info_Canvas::special_info_txt)
      .field("now_icon_num", &User_Info_Canvas::now_icon_num)
      .field("now_is_open", &User_Info_Canvas::now_is_open)
      .field("left_right_count", &User_Info_Canvas::left_right_count)
      .field("jump_back_count", &User_Info_Canvas::jump_back_count)
      .op("User_Icon", &User_Info_Canvas::User_Icon)
      .op("User_Info", &User_Info_Canvas::User_Info)
      .op("Ill_State", &User_Info_Canvas::Ill_State)
      .op("Reduce_Ill_State", &User_Info_Canvas::Reduce_Ill_State);
}

}  // namespace kc::game
