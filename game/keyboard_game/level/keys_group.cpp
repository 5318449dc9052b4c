/*
 * Spawns the loose keys into their slots, then moves the point they gather around while a routine
 * fades their colours. start settles the keyboard's suffix before Init_Keys, which needs it, and
 * Init_Keys fills the lists that the colour loop and Touch_Ctrl hold. Group_Clr starts that loop
 * and raises can_group_clr, which also lets update move the focus point; clearing the flag stops
 * both. The loop picks its colours by timers in Touch_Ctrl and counts them down itself.
 */
#include "game/keyboard_game/level/keys_group.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/keyboard_game/level/key_action.hpp"
#include "game/shared/face_image.hpp"
#include "game/keyboard_game/faces/tex_collector.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"

namespace kc::game {

namespace {
// The body's renderer sits on the body object or one of its direct children
// (the keys below it have renderers of their own).
MeshRenderer* body_renderer(Object& body) {
  if (auto* r = body.get_component<MeshRenderer>()) return r;
  for (Transform* c : body.transform().children())
    if (auto* r = c->object().get_component<MeshRenderer>()) return r;
  return nullptr;
}

float wrap01(float v) { return v - std::floor(v); }
}  // namespace

bool Keys_Group::measure_sweep(float frame_time) {
  // A zero frame or a stall over a second would give a sweep of no frames.
  if (!(frame_time > 0)) return false;
  // A whole frame rate stored as a float frame time comes back a hair under
  // its whole number (1 / (1/60 as a float) is 59.99999): cut with a
  // tolerance so it gives its whole number.
  const double rate = std::trunc(1.0 / static_cast<double>(frame_time) + 1e-3);
  if (rate < 1) return false;
  // The cap holds the product at 40,000,000, which fits an int however tiny the frame time.
  sec_frame_count = static_cast<int>(std::min(rate, 1e6)) * 40;
  key_focus_trans_move_forward_dis_fac = 20.0f / static_cast<float>(sec_frame_count);
  return true;
}

void Keys_Group::start() {
  keyboard_num_str = KeyboardProgress(prefs()).current_suffix();
  if (!m_Touch_Ctrl) m_Touch_Ctrl = scene().find_instance<Touch_Ctrl>();
  if (!cube_trans && m_Touch_Ctrl) cube_trans = m_Touch_Ctrl->cube_trans;
  // The controller and the body object get the same name, by which Key_Choice knows the body.
  const std::string name = "keyboard" + keyboard_num_str;
  if (m_Touch_Ctrl) m_Touch_Ctrl->keyboard_name = name;
  if (keyboard_obj) keyboard_obj->set_name(name);
  if (key_focus_trans) key_focus_trans_move_up_dis = key_focus_trans->local_position().y;
  start_routine(Init_Keys());
  measure_sweep(dt());
}

void Keys_Group::put_body_face() {
  if (!keyboard_obj) return;
  if (prefs().get_int(key_flag_key(kBodyKeyNumber, keyboard_num_str)) != 1) return;
  std::shared_ptr<Texture> face;
  if (auto* texs = scene().find_instance<Tex_Collector>()) face = texs->face(kBodyKeyNumber);
  // A painted face on file wins over the collector's; with neither, the body keeps its present
  // texture.
  if (auto painted = load_painted_face(key_face_file(kBodyKeyNumber, keyboard_num_str))) face = painted;
  if (MeshRenderer* r = body_renderer(*keyboard_obj); r && face) r->material().main_texture = face;
}

Routine Keys_Group::Init_Keys() {
  put_body_face();
  Transform* slots = keys_pos_obj ? &keys_pos_obj->transform() : nullptr;
  auto slot_pos = [&](int n) {
    Transform* s = slots ? slots->child(n) : nullptr;
    return s ? s->local_position() : Vec3(0);
  };
  if (key_root_obj)
    for (int j = 0; j < kKeysPerKeyboard; ++j) {
      Object* root = scene().spawn(*key_root_obj, &object());
      root->set_name(std::to_string(j) + "_key_root");
      root->transform().set_local_position(slot_pos(j));
      root->transform().set_local_rotation(euler(0, 180, 0));
    }
  for (int i = 0; i < kKeysPerKeyboard; ++i) {
    // Keys 0 to 71 share one template; key 75 takes entry 3 of the list. Without a template the
    // key is skipped, so positions in m_Key_Actions and group_rend need not match key numbers.
    Object* tpl = i <= 71 ? key0_obj.get()
                          : (static_cast<size_t>(i - 72) < from_left_to_right_keys_objs.size()
                                 ? from_left_to_right_keys_objs[static_cast<size_t>(i - 72)].get()
                                 : nullptr);
    if (!tpl) continue;
    Object* key = scene().spawn(*tpl, &object());
    // Key_Choice later reads the key number back from this name, so the number has to stay in it.
    key->set_name(std::to_string(i) + "_key");
    key->transform().set_local_position(slot_pos(i));
    Key_Action* action = key->add_component<Key_Action>();
    if (m_Touch_Ctrl) m_Touch_Ctrl->m_Key_Actions.push_back(action);
    group_rend.push_back(key->get_component<MeshRenderer>());
  }
  co_await wait_end_of_frame();
  // Raised only after the spawning and one end of frame, when the keys are already in the lists.
  if (m_Touch_Ctrl) m_Touch_Ctrl->can_wait_first_touch = true;
}

void Keys_Group::update() {
  if (can_group_clr) key_focus_Action();
}

// Once the sweep is measured, depth stays between 10 and 30 and height follows it from 3 to 11;
// depth 20 gives height 7.
void Keys_Group::key_focus_Action() {
  if (sec_frame_count < 1 || !key_focus_trans) return;
  const auto sec = static_cast<unsigned long long>(sec_frame_count);
  const int f = static_cast<int>(game_time().frame_count % sec);
  if (f == sec_frame_count - 1) key_focus_trans_move_direct_is_forward = !key_focus_trans_move_direct_is_forward;
  const float steps = static_cast<float>(key_focus_trans_move_direct_is_forward ? f : sec_frame_count - f);
  const float depth = key_focus_trans_move_forward_dis_fac * steps + 10.0f;
  const float height = (depth - 10.0f) * 0.4f + 3.0f;
  key_focus_trans_move_up_dis = height;
  key_focus_trans->set_local_position(Vec3(0, height, depth));
  const float d = dt();
  if (key_focus_root_trans_rot_speed > 1) key_focus_root_trans_rot_speed -= 0.1f * d;
  // Height stays under 30 in a measured sweep, so the turn keeps one sign and is quickest when the
  // point is low: at speed 1 the rate is -33.75 at height 3 and -23.75 at 11.
  if (key_focus_root_trans)
    key_focus_root_trans->rotate(kForward, d * (height - 30.0f) * key_focus_root_trans_rot_speed * 1.25f, Space::Self);
}

void Keys_Group::Group_Clr() { start_routine(Do_Group_Clr()); }

Routine Keys_Group::Do_Group_Clr() {
  measure_sweep(dt());
  can_group_clr = true;
  float hsv_h = rng().range(0.0f, 1.0f);
  while (can_group_clr) {
    Touch_Ctrl* tc = m_Touch_Ctrl.get();
    Transform* cube = cube_trans ? cube_trans.get() : (tc ? tc->cube_trans.get() : nullptr);
    const Vec3 cube_pos = cube ? cube->position() : Vec3(0);
    const float d = dt();
    auto each_key = [&](auto&& colour_of, float k) {
      for (auto& ref : group_rend) {
        MeshRenderer* r = ref.get();
        if (!r) continue;
        const Vec3 p = r->transform().position();
        const float dist = glm::length(Vec2(p.x - cube_pos.x, p.y - cube_pos.y));
        Material& m = r->material();
        // With k at 8, a frame of 1/60 gives a fraction of about 0.13. The cut at 1 stops a long
        // frame, such as 0.2 giving 1.6, from overshooting the colour.
        m.set_color(move_toward_fraction(m.color(), colour_of(dist, p.z), std::min(1.0f, k * d)));
      }
    };
    // Black is tested first, so the bright timer stands still until the black one has run out.
    if (tc && tc->keys_black_clr_tim > 0) {
      // Wrong answer: the swarm goes dark.
      tc->keys_black_clr_tim -= d;
      each_key([](float, float) { return Color(0, 0, 0, 1); }, 8);
    } else if (tc && tc->keys_pure_clr_tim > 0) {
      // Right answer: one bright hue.
      tc->keys_pure_clr_tim -= d;
      each_key(
          [&](float dist, float z) {
            // Brightness falls with distance: 10 units give 0.65, and the floor of 0.1 is met at
            // 37.5. At 0.65 and z 10 the saturation is 0.715.
            const float v = std::max(0.85f - 0.02f * dist, 0.1f);
            const float s = std::clamp(v * 0.1f + 0.65f - 0.01f * (z - 10), 0.1f, 0.8f);
            Color c = hsv_to_rgb(wrap01(hsv_h + 0.3f), s, v);
            c.a = 1;
            return c;
          },
          8);
      // A hue step asked for during the bright phase is dropped, not kept for later.
      tc->change_group_hsv_h = false;
    } else {
      // A rainbow around the cube.
      each_key(
          [&](float dist, float z) {
            // The hue goes once round every 50 units; a key 10 units out is 0.2 ahead of the base
            // hue.
            const float h = wrap01(0.02f * dist + hsv_h);
            const float v = std::max(0.9f - 0.015f * dist, 0.1f);
            const float s = std::clamp(v * 0.1f + 0.8f - 0.01f * (z - 10), 0.1f, 0.9f);
            Color c = hsv_to_rgb(h, s, v);
            c.a = 1;
            return c;
          },
          5);
      if (tc && tc->change_group_hsv_h) {
        // Clearing the flag makes one request give one step; about 41 steps go round the whole
        // circle.
        tc->change_group_hsv_h = false;
        hsv_h = wrap01(hsv_h + 0.024317f);
      }
    }
    // Colours change every second frame.
    co_await wait_end_of_frame();
    co_await wait_end_of_frame();
  }
}

KC_REFLECT(Keys_Group) {
  c.field("key0_obj", &Keys_Group::key0_obj)
      .field("from_left_to_right_keys_objs", &Keys_Group::from_left_to_right_keys_objs)
      .field("key_root_obj", &Keys_Group::key_root_obj)
      .field("keys_pos_obj", &Keys_Group::keys_pos_obj)
      .field("key_focus_root_trans", &Keys_Group::key_focus_root_trans)
      .field("key_focus_trans", &Keys_Group::key_focus_trans)
      .field("sec_frame_count", &Keys_Group::sec_frame_count)
      .field("key_focus_trans_move_forward_dis_fac", &Keys_Group::key_focus_trans_move_forward_dis_fac)
      .field("key_focus_trans_move_up_dis", &Keys_Group::key_focus_trans_move_up_dis)
      .field("key_focus_trans_move_direct_is_forward", &Keys_Group::key_focus_trans_move_direct_is_forward)
      .field("key_focus_root_trans_rot_speed", &Keys_Group::key_focus_root_trans_rot_speed)
      .field("m_Touch_Ctrl", &Keys_Group::m_Touch_Ctrl)
      .field("group_rend", &Keys_Group::group_rend)
      .field("can_group_clr", &Keys_Group::can_group_clr)
      .field("cube_trans", &Keys_Group::cube_trans)
      .field("keyboard_obj", &Keys_Group::keyboard_obj)
      .field("keyboard_num_str", &Keys_Group::keyboard_num_str)
      .op("Group_Clr", &Keys_Group::Group_Clr);
}

}  // namespace kc::game
