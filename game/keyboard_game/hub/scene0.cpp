/*
 * Runs the hub from stored progress: start() fills the labels and opens either the newest picture
 * or the treasure box, and update() turns a tap into a keyboard choice. The tap casts a ray at the
 * picture layer, stores the number found in the hit object's name and starts Make_Sure. That
 * routine flies the picture to the camera and waits until a button changes chose_state. From the
 * choice until the picture is back in place, has_chosen_keyboard makes update() ignore touches.
 */
#include "game/keyboard_game/hub/scene0.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/services.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"
#include "game/shared/link_settings.hpp"

namespace kc::game {
namespace {

constexpr int kPictureLayerMask = 1 << 8;
constexpr float kTapRayLength = 100.0f;

void set_active(const Ref<Object>& o, bool on) {
  if (Object* p = o.get()) p->set_active(on);
}

// The short label and the plates behind it (its children) show and hide
// together; an empty label shows no plate.
void show_label(TextMesh* t, bool on) {
  // The plates are judged by the text at the moment of the call, so the text has to be set first;
  // changing it later does not show or hide them.
  if (!t) return;
  t->set_enabled(on);
  for (int i = 0; i < t->transform().child_count(); ++i)
    if (auto* r = t->transform().child(i)->object().get_component<MeshRenderer>()) r->set_enabled(on && !t->text.empty());
}

// The keyboard number a picture's name carries after its first "_", or -1.
int picture_keyboard(const std::string& name) {
  // "a_3_b" and "a_3" both give 3, while "a_12" gives -1 because the piece must be a single digit.
  const auto first = name.find('_');
  if (first == std::string::npos) return -1;
  const auto end = name.find('_', first + 1);
  const std::string piece = name.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
  if (piece.size() != 1 || piece[0] < '0' || piece[0] > '0' + kLastKeyboard) return -1;
  return piece[0] - '0';
}

}  // namespace

std::string hub_info_text(int year, int month, int day, int completed, int keyboard_shown, int collected) {
  return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日\n已完成:" +
         std::to_string(completed) + "套键盘\n第" + std::to_string(keyboard_shown) + "套已收集:" +
         std::to_string(collected) + "/83";
}

// The finished text is what gets stored, not the digits, so a change of wording here reaches only
// players who have no stored blessing yet.
std::string treasure_text(const std::string& digits) {
  return "宝箱已开！\r\n每个人获得的祝福不同且唯一\r\n特赐福汝【神奇好运专属数字串】：\r\n" + digits +
         "\r\n此数字串蕴含着神秘的意义\r\n并会在未来给你带来好运\r\n希望你能记住并悟出其中的含义";
}

void Scene0::start() {
  game_time().target_frame_rate = 60;
  scene().set_landscape(false);
  hub_topic_page_address = link_setting("hub_topic_page_address", hub_topic_page_address);
  hub_video_address = link_setting("hub_video_address", hub_video_address);

  // Stored values are validated and clamped on reading, never written back.
  KeyboardProgress progress(prefs());
  now_keyboard_num_str = progress.current_suffix();
  already_collected_key_num = progress.collected_count(now_keyboard_num_str);
  keyboard_num_total = progress.completed_keyboards();
  now_keyboard_num_int = progress.current_keyboard();

  const LocalDate d = local_date();
  // The keyboard index counts from 0 and the label from 1, hence the + 1: index 2 reads as
  // keyboard 3.
  if (UILabel* l = info_text.get())
    l->text = hub_info_text(d.year, d.month, d.day, keyboard_num_total, now_keyboard_num_int + 1,
                            already_collected_key_num);
  if (TextMesh* t = progress_Text.get()) t->text = std::to_string(already_collected_key_num) + "/83";

  if (progress.newest_keyboard_complete()) {
    if (keyboard_num_total < kLastKeyboard) {
      progress.open_next_keyboard();
      // Read again after opening, because open_newest_picture() below uses this total as its
      // index.
      keyboard_num_total = progress.completed_keyboards();
      if (TextMesh* t = progress_Text.get()) t->text = "0/83";
    } else {
      // No further keyboard has a count to show; the emptied text also makes show_label() hide the
      // plates.
      if (TextMesh* t = progress_Text.get()) t->text.clear();
      is_open_box = true;
      Open_Treasure_Box();
    }
  }

  // The order matters: the label's text is final by now, and it is hung on its picture before
  // show_label() turns it on.
  open_newest_picture();
  show_label(progress_Text.get(), true);
  if (!is_open_box) set_active(title2, true);
}

void Scene0::open_newest_picture() {
  // The number of completed keyboards doubles as the index of the newest one: with 2 completed,
  // index 2 is the third picture. If the list is too short or the entry is empty, nothing is
  // opened and the label stays where it was.
  const int i = std::clamp(keyboard_num_total, 0, kLastKeyboard);
  if (i >= static_cast<int>(key_boards_transs.size())) return;
  Transform* pic = key_boards_transs[static_cast<size_t>(i)].get();
  if (!pic) return;
  if (auto* s = pic->object().get_component<SpriteRenderer>()) s->color = Color(1, 1, 1, 1);
  // The lock is found by position, so it has to remain the picture's first child.
  if (Transform* lock = pic->child(0)) lock->object().set_active(false);
  if (auto* c = pic->object().get_component<Collider>()) c->set_enabled(true);
  if (TextMesh* t = progress_Text.get()) {
    t->transform().set_parent(pic, false);
    t->transform().set_local_position(Vec3(0, 0, -0.1f));
  }
}

void Scene0::Open_Treasure_Box() {
  set_active(cifu_txt_obj, true);
  std::string s = prefs().get_string(progress_key::treasure);
  // The blessing is drawn once and then kept, so later visits show the same digits. An empty
  // stored string counts as not drawn yet.
  if (s.empty()) {
    std::string digits;
    for (int i = 0; i < 10; ++i) digits += static_cast<char>('0' + rng().range(0, 10));
    s = treasure_text(digits);
    prefs().set_string(progress_key::treasure, s);
  }
  if (Object* o = cifu_txt_obj.get())
    if (auto* t = o->get_component<TextMesh>()) t->text = s;
  // This sets the rotation rather than adding to it, so opening the box again leaves the lid at
  // the same angle.
  if (Transform* lid = box_top_trans.get()) lid->set_local_rotation(euler(-120, 0, 0));
}

void Scene0::update() {
  // Only the first touch is followed; a second finger has no effect.
  if (has_chosen_keyboard || input().touch_count() == 0) return;
  const Touch& touch = input().touch(0);
  if (touch.phase == TouchPhase::Began) {
    // A press on a button is the button's, not a tap on the picture behind it.
    has_TouchPhaseBegan = !ui_takes_point(scene(), touch.position);
    return;
  }
  if (!has_TouchPhaseBegan || touch.phase != TouchPhase::Ended) return;
  // Cleared before the checks below, so one press leads to at most one ray, whatever it hits.
  has_TouchPhaseBegan = false;
  Camera* c = cam.get();
  if (!c) return;
  const WorldRay ray = c->screen_point_to_ray(touch.position);
  if (!raycast(scene(), RayQuery{ray.origin, ray.direction, kTapRayLength, kPictureLayerMask}, raycastHit)) return;
  Object* hit = raycastHit.object.get();
  if (!hit) return;
  if (toggle_blessing(*hit)) return;
  const int k = picture_keyboard(hit->name());
  if (k < 0) return;  // not a keyboard picture
  // The choice is stored before it is confirmed and stays if the player goes back.
  KeyboardProgress(prefs()).set_current_keyboard(k);
  // Set before the routine starts, so a tap in the next frame cannot choose a second picture while
  // this one is moving.
  has_chosen_keyboard = true;
  start_routine(Make_Sure(&hit->transform()));
}

// The blessing stands over the pictures: a tap on it folds it away (and
// never reaches a picture behind it), a tap on the open box shows it again.
bool Scene0::toggle_blessing(const Object& hit) {
  Object* blessing = cifu_txt_obj.get();
  // Until the box is open, taps on the blessing or the box are left to the picture lookup in
  // update().
  if (!blessing || !is_open_box) return false;
  if (hit.transform().is_child_of(&blessing->transform())) {
    blessing->set_active(false);
    return true;
  }
  Transform* lid = box_top_trans.get();
  // Everything under the lid's topmost ancestor counts as the box, so a tap need not hit the lid
  // itself.
  const Transform* box = lid ? lid->root() : nullptr;
  if (box && hit.transform().is_child_of(box)) {
    blessing->set_active(true);
    return true;
  }
  return false;
}

void Scene0::show_choice_buttons(bool on) {
  for (auto& b : chose_btn_objs) set_active(b, on);
}

Routine Scene0::Make_Sure(Ref<Transform> chose_kb_trans) {
  // Reset before the buttons appear; an answer left over from an earlier choice would end the wait
  // below at once.
  chose_state = 0;
  show_label(progress_Text.get(), false);
  set_active(title2, false);
  co_await wait_frame();

  Transform* pic = chose_kb_trans.get();
  Camera* c = cam.get();
  if (!pic) co_return;
  const Vec3 from_pos = pic->position();
  const Quat from_rot = pic->rotation();
  // Without a camera, or an anchor as its first child, the target equals the start and the picture
  // only turns in place.
  Vec3 to_pos = from_pos;
  if (c && c->transform().child(0)) to_pos = c->transform().child(0)->position();
  const Quat to_rot = identity_quat();

  for (float t = 0; t < 1;) {
    // The flight takes about half a second, and the clamp makes the last step land exactly on the
    // target: frames of 0.3 s give t = 0.6, then 1.
    t = std::min(1.0f, t + 2 * dt());
    // Fetched again after each wait, since the picture may have been removed in between.
    if (!(pic = chose_kb_trans.get())) co_return;
    pic->set_position_and_rotation(from_pos + (to_pos - from_pos) * t, blend_rotation(from_rot, to_rot, t));
    co_await wait_frame();
  }

  show_choice_buttons(true);
  set_active(velu_pan_btn, false);
  // Any non-zero answer ends the wait: 1 goes on to the level, any other value flies the picture
  // back.
  co_await wait_until([this] { return chose_state != 0; });
  show_choice_buttons(false);

  if (chose_state == 1) {
    engine().load_scene("1");
    co_return;
  }
  for (float t = 0; t < 1;) {
    t = std::min(1.0f, t + 2 * dt());
    // This leaves the loop rather than the routine, so the label, the button and
    // has_chosen_keyboard are restored even when the picture is gone.
    if (!(pic = chose_kb_trans.get())) break;
    pic->set_position_and_rotation(to_pos + (from_pos - to_pos) * t, blend_rotation(to_rot, from_rot, t));
    co_await wait_frame();
  }
  show_label(progress_Text.get(), true);
  // Taps count again only now, after the return flight, so a new choice cannot start from a
  // half-way position.
  has_chosen_keyboard = false;
  set_active(velu_pan_btn, true);
  if (!is_open_box) set_active(title2, true);
}

// Only records the answer; Make_Sure is waiting on it and does the rest.
void Scene0::Chose_Btn(int state) { chose_state = state; }
void Scene0::Switch_Mask_Panel() { engine().load_scene("1"); }
void Scene0::Open_Web_Page() { engine().open_url(hub_topic_page_address); }
void Scene0::Video_Link() { engine().open_url(hub_video_address); }

KC_REFLECT(Scene0) {
  c.field("info_text", &Scene0::info_text)
      .field("keyboard_num_total", &Scene0::keyboard_num_total)
      .field("now_keyboard_num_str", &Scene0::now_keyboard_num_str)
      .field("already_collected_key_num", &Scene0::already_collected_key_num)
      .field("now_keyboard_num_int", &Scene0::now_keyboard_num_int)
      .field("progress_Text", &Scene0::progress_Text)
      .field("key_boards_transs", &Scene0::key_boards_transs)
      .field("cam", &Scene0::cam)
      .field("is_open_box", &Scene0::is_open_box)
      .field("title2", &Scene0::title2)
      .field("has_TouchPhaseBegan", &Scene0::has_TouchPhaseBegan)
      .field("has_chosen_keyboard", &Scene0::has_chosen_keyboard)
      .field("cifu_txt_obj", &Scene0::cifu_txt_obj)
      .field("box_top_trans", &Scene0::box_top_trans)
      .field("chose_state", &Scene0::chose_state)
      .field("chose_btn_objs", &Scene0::chose_btn_objs)
      .field("velu_pan_btn", &Scene0::velu_pan_btn)
      .field("hub_topic_page_address", &Scene0::hub_topic_page_address)
      .field("hub_video_address", &Scene0::hub_video_address)
      .op("Chose_Btn", &Scene0::Chose_Btn)
      .op("Switch_Mask_Panel", &Scene0::Switch_Mask_Panel)
      .op("Open_Web_Page", &Scene0::Open_Web_Page)
      .op("Video_Link", &Scene0::Video_Link);
}

}  // namespace kc::game
