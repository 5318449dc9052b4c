/*
 * Turns the saved keyboard progress into the state of the swap buttons and, on a press, stores the
 * chosen keyboard and reloads the level. start() caches the suffixes and the total through
 * Check_New_Keyboard(); New_Keyboard() and Switch_Keyboard() work from those cached values, so
 * they need start() to have run. Both write to prefs before they start Do_Switch_Mask_Panel(), so
 * the choice is already stored when the scene loads.
 */
#include "game/keyboard_game/level/keyboard_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"

namespace kc::game {
namespace {

// Like the two helpers below, this skips a widget that is not assigned, so a panel may leave some
// out.
void set_label(const Ref<UILabel>& l, const std::string& text) {
  if (l) l->text = text;
}

void set_interactable(const Ref<UIButton>& b, bool on) {
  if (b) b->interactable = on;
}

void show(const Ref<UIButton>& b) {
  if (b) b->object().set_active(true);
}

}  // namespace

void Keyboard_Manager::start() { Check_New_Keyboard(); }

// Keyboards count from 0 but labels from 1. With n = 2 and t = 3 the previous button reads "2",
// the start button "3" and the next button "4", while the stored suffixes are those of keyboards 1
// and 3.
void Keyboard_Manager::Check_New_Keyboard() {
  KeyboardProgress progress(prefs());
  // A stored suffix that names no keyboard counts as keyboard 0.
  const int n = progress.current_keyboard();
  if (n <= 0) {
    set_label(pre_keyboard_btn_text, kNone);
    set_interactable(pre_keyboard_btn, false);
  } else {
    set_label(pre_keyboard_btn_text, std::to_string(n));
    pre_keyboard_num_str = keyboard_suffix(n - 1);
  }

  // The completed count doubles as the highest index that can be opened: with t = 2, keyboards 0
  // to 2 are reachable and keyboard 2 has no next one.
  const int t = progress.completed_keyboards();
  keyboard_num_total = t;
  if (n < t) {
    set_label(next_keyboard_btn_text, std::to_string(n + 2));
    next_keyboard_num_str = keyboard_suffix(n + 1);
  } else {
    set_label(next_keyboard_btn_text, kNone);
    set_interactable(next_keyboard_btn, false);
  }

  if (t > 0) {
    set_label(start_btn_text, std::to_string(n + 1));
    show(pre_keyboard_btn);
    show(next_keyboard_btn);
  }
  if (progress.newest_keyboard_complete() && t < kLastKeyboard && new_keyboard_btn)
    new_keyboard_btn->object().set_active(true);
}

void Keyboard_Manager::New_Keyboard() {
  // Nine keyboards at most; and one reload at a time.
  if (switching_ || keyboard_num_total >= kLastKeyboard) return;
  // The total and the current keyboard move together, so the new keyboard is both opened and
  // selected: a total of 3 becomes 4 and the suffix of keyboard 4 is stored.
  prefs().set_int(progress_key::keyboard_num_total, keyboard_num_total + 1);
  prefs().set_string(progress_key::keyboard_num, keyboard_suffix(keyboard_num_total + 1));
  start_routine(Do_Switch_Mask_Panel());
}

void Keyboard_Manager::Switch_Keyboard(bool is_pre_keyboard) {
  // A button that leads nowhere has no suffix to store.
  const Ref<UIButton>& btn = is_pre_keyboard ? pre_keyboard_btn : next_keyboard_btn;
  if (switching_ || (btn && !btn->interactable)) return;
  prefs().set_string(progress_key::keyboard_num, is_pre_keyboard ? pre_keyboard_num_str : next_keyboard_num_str);
  start_routine(Do_Switch_Mask_Panel());
}

Routine Keyboard_Manager::Do_Switch_Mask_Panel() {
  // Stays set for good, since the routine ends by loading a scene; it keeps a second press from
  // storing another choice meanwhile.
  switching_ = true;
  set_interactable(start_btn, false);
  set_interactable(pre_keyboard_btn, false);
  set_interactable(next_keyboard_btn, false);
  if (Transform* p = mask_panel_trans.get()) {
    // Shrunk before it is activated, so the mask does not appear at its old size first.
    p->set_local_scale(Vec3(0));
    p->object().set_active(true);
  }
  float timer = 0.5f;
  for (;;) {
    if (timer <= 0) {
      engine().load_scene("1");
      co_return;
    }
    if (Transform* p = mask_panel_trans.get())
      p->set_local_scale(move_toward_fraction(p->local_scale(), Vec3(1.1f), 7.0f * dt()));
    timer -= dt();
    co_await wait_frame();
  }
}

KC_REFLECT(Keyboard_Manager) {
  c.field("new_keyboard_btn", &Keyboard_Manager::new_keyboard_btn)
      .field("pre_keyboard_btn", &Keyboard_Manager::pre_keyboard_btn)
      .field("pre_keyboard_btn_text", &Keyboard_Manager::pre_keyboard_btn_text)
      .field("next_keyboard_btn", &Keyboard_Manager::next_keyboard_btn)
      .field("next_keyboard_btn_text", &Keyboard_Manager::next_keyboard_btn_text)
      .field("start_btn", &Keyboard_Manager::start_btn)
      .field("start_btn_text", &Keyboard_Manager::start_btn_text)
      .field("pre_keyboard_num_str", &Keyboard_Manager::pre_keyboard_num_str)
      .field("next_keyboard_num_str", &Keyboard_Manager::next_keyboard_num_str)
      .field("keyboard_num_total", &Keyboard_Manager::keyboard_num_total)
      .field("mask_panel_trans", &Keyboard_Manager::mask_panel_trans)
      .op("New_Keyboard", &Keyboard_Manager::New_Keyboard)
      .op("Switch_Keyboard", &Keyboard_Manager::Switch_Keyboard);
}

}  // namespace kc::game
