/*
 * Moves one key through the level: start() records its slot and faces, Can_Mag releases it from
 * the board once Touch_Ctrl allows it, and fixed_update() then pulls it in bursts toward the
 * object tagged key_focus. Be_Answer takes it out of the swarm to hover above the cube or throws
 * it back, and Keys_Back_To_Keyboard returns it to its slot. The flags be_answer_now, can_mag_by
 * and can_fixedupdate_mag decide which of these motions is at work.
 */
#include "game/keyboard_game/level/key_action.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/shared/face_image.hpp"
#include "game/keyboard_game/faces/tex_collector.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"

namespace kc::game {

namespace {
const Color kWhite{1, 1, 1, 1};
}  // namespace

Touch_Ctrl* Key_Action::touch_ctrl() const { return scene().find_instance<Touch_Ctrl>(); }

std::string Key_Action::key_number_text() const { return std::string(game::key_number_text(object().name())); }

void Key_Action::put_face(const std::shared_ptr<Texture>& tex) {
  if (MeshRenderer* r = rend.get()) r->material().main_texture = tex;
}

void Key_Action::start() {
  rend = object().get_component<MeshRenderer>();
  if (!rend) rend = object().get_component_in_children<MeshRenderer>(true);
  Touch_Ctrl* tc = touch_ctrl();
  if (tc) cube_trans = tc->cube_trans;
  keyboard_num_str = KeyboardProgress(prefs()).current_suffix();
  random_active_tim_fac = rng().range(10, 20);
  if (Object* focus = scene().find_with_tag("key_focus")) mag_aim_trans = &focus->transform();
  rig = object().get_component<Rigidbody>();
  // The slot is recorded in the parent's space while the key still hangs there; the way back
  // restores that parent before it uses these values.
  orgin_pos = transform().local_position();
  orgin_scal = transform().local_scale();
  orgin_rot = transform().local_rotation();
  // Taken before put_face() first changes the material, since this is the plain face the swarm
  // wears later.
  if (MeshRenderer* r = rend.get()) key0_tex = r->material().main_texture;

  const std::optional<int> n = key_number_from_object_name(object().name());
  // Both paths end in Can_Mag; a collected key loads its own face first.
  if (n && KeyboardProgress(prefs()).is_collected(*n, keyboard_num_str)) {
    start_routine(GetTexture());
  } else {
    this_key_tex = key0_tex;
    start_routine(Can_Mag());
  }
}

Routine Key_Action::GetTexture() {
  const int n = key_number_from_object_name(object().name()).value_or(-1);
  const std::string file = key_face_file(n, keyboard_num_str);
  std::shared_ptr<Texture> face;
  if (auto* texs = scene().find_instance<Tex_Collector>()) face = texs->face(n);
  co_await wait_end_of_frame();
  // A missing or unreadable file leaves the stock face.
  if (auto painted = load_painted_face(file)) face = painted;
  // The painted file comes first, then the stock face, then the face the key began with.
  if (!face) face = key0_tex;
  put_face(face);
  this_key_tex = face;
  start_routine(Can_Mag());
}

Routine Key_Action::Can_Mag() {
  co_await wait_until([this] {
    Touch_Ctrl* tc = touch_ctrl();
    return tc && tc->can_keys_mag;
  });
  // Every swarming key shows the plain face; only the answer shows a stock one.
  if (!be_answer_now) put_face(key0_tex);
  // The parent is remembered before the key is detached, because the way back needs it. The
  // detached key then moves independently of the board.
  parent_trans = transform().parent();
  transform().set_parent(nullptr, true);
  if (Rigidbody* b = rig.get()) b->set_kinematic(false);
  can_mag_by = true;
}

void Key_Action::Be_Answer(bool is_answer) {
  be_answer_now = is_answer;
  Rigidbody* b = rig.get();
  if (is_answer) {
    if (b) b->set_kinematic(true);  // moved by hand while it hovers
    return;
  }
  // Thrown out of the way, back toward the swarm.
  if (b) {
    b->set_kinematic(false);
    const int vx = rng().range(-10, 10);
    const int vy = rng().range(5, 10);
    b->set_velocity(Vec3(static_cast<float>(vx), static_cast<float>(vy), -15.0f));
  }
  put_face(key0_tex);
}

void Key_Action::update() {
  const float d = dt();
  if (be_answer_now) {
    if (Transform* cube = cube_trans.get())
      transform().set_position(
          move_toward_fraction(transform().position(), cube->position() + Vec3(0, 1.75f, 0), std::min(1.0f, 3 * d)));
    transform().set_rotation(blend_rotation(transform().rotation(), euler(0, 180, 0), 3 * d));
    // The burst flag keeps its last value on this path, which is why fixed_update() tests
    // be_answer_now for itself.
    return;
  }
  if (!can_mag_by) return;
  // Bursts of 4 frames, each key on a rhythm of its own.
  const int p = std::max(1, random_active_tim_fac);
  const auto r = static_cast<int>(game_time().frame_count % static_cast<unsigned long long>(p));
  if (r < 4) {
    can_fixedupdate_mag = true;
    if (r == 0) random_active_tim_fac = rng().range(40, 80);
  } else {
    can_fixedupdate_mag = false;
  }
}

void Key_Action::late_update() {
  if (!be_answer_now) return;
  if (MeshRenderer* r = rend.get()) r->material().set_color(kWhite);
}

void Key_Action::fixed_update() {
  if (be_answer_now || !can_fixedupdate_mag) return;
  Rigidbody* b = rig.get();
  Transform* aim = mag_aim_trans.get();
  if (!b || !aim) return;
  const Vec3 to = aim->position() - transform().position();
  const float len = glm::length(to);
  // A key sitting on the focus has no direction to be pulled in, and dividing by its length would
  // fail.
  if (len < 0.00001f) return;
  // The pull is equally strong at any distance, because the direction is brought to length 1
  // first.
  b->add_force(to / len * 100.0f);
}

void Key_Action::on_collision_stay(const Collision& c) {
  Object* other = c.other.get();
  // Keys do not push each other off; the force is for contact with other objects, and only while
  // the key's z is below 1.
  if (!other || other->tag() == "key0") return;
  if (transform().position().z >= 1) return;
  Rigidbody* b = rig.get();
  if (!b) return;
  const Vec3 away = transform().position() - other->transform().position();
  const float len = glm::length(away);
  // This is twice the pull of fixed_update(), so a key comes away from an obstacle even during a
  // burst.
  if (len > 0) b->add_force(away / len * 200.0f);
}

void Key_Action::Do_Right_Wrong_Action(bool is_right, Vec3 center_pos) {
  start_routine(Right_Wrong_Action(is_right, center_pos));
}

Routine Key_Action::Right_Wrong_Action(bool is_right, Vec3 center_pos) {
  can_mag_by = false;
  // A right answer draws the key toward the focus for 0.1 to 0.2 s, with a strength of its own; a
  // wrong one drives it away from center_pos for 0.1 s at a fixed strength.
  float t = is_right ? rng().range(0.1f, 0.2f) : 0.1f;
  const float appeal_fac = rng().range(25.0f, 40.0f);
  while (t > 0) {
    Rigidbody* b = rig.get();
    Transform* aim = mag_aim_trans.get();
    if (b && aim) {
      const Vec3 pos = transform().position();
      if (glm::length(aim->position() - pos) > 100.0f) {
        b->set_velocity(Vec3(0));  // too far to pull back: it stops dead
      } else if (is_right) {
        b->add_force(normalize_or_zero(aim->position() - pos) * appeal_fac);
      } else {
        b->add_force(normalize_or_zero(pos - center_pos) * 80.0f);
      }
    }
    // Time is counted in physics steps, one force each: steps of 0.02 s give about five pushes in
    // 0.1 s.
    t -= game_time().fixed_delta_time;
    co_await wait_physics_step();
  }
  co_await wait_end_of_frame();
  can_mag_by = true;
}

void Key_Action::Keys_Back_To_Keyboard() { start_routine(Do_Keys_Back_To_Keyboard()); }

Routine Key_Action::Do_Keys_Back_To_Keyboard() {
  can_mag_by = false;
  // Both flags have to go: can_mag_by only stops the rhythm in update(), and a burst already under
  // way would go on pulling the key.
  can_fixedupdate_mag = false;
  if (Rigidbody* b = rig.get()) b->set_kinematic(true);
  // The parent comes back first, since the targets below are local to it.
  transform().set_parent(parent_trans.get(), true);
  float tim = 0.5f;
  bool signalled = false;
  auto signal = [&] {
    // Raised at most once per return: the flag on Touch_Ctrl is shared, so a repeat could pass for
    // another key's arrival.
    if (signalled) return;
    signalled = true;
    if (Touch_Ctrl* tc = touch_ctrl()) tc->key_has_already_back = true;
  };
  // Up to 10 units in front of the slot...
  while (tim > 0) {
    const float d = dt();
    tim -= d;
    transform().set_local_position(
        move_toward_fraction(transform().local_position(), orgin_pos + Vec3(0, 0, -10), std::min(1.0f, 6 * d)));
    transform().set_local_rotation(blend_rotation(transform().local_rotation(), orgin_rot, 6 * d));
    // Tested after lowering the timer, so one long frame cannot skip the
    // signal the next key waits for.
    if (tim < 0.45f) signal();
    co_await wait_end_of_frame();
  }
  signal();
  // ...then down into it.
  while (tim < 0.5f) {
    const float d = dt();
    tim += d;
    transform().set_local_position(move_toward_fraction(transform().local_position(), orgin_pos, std::min(1.0f, 8 * d)));
    transform().set_local_rotation(blend_rotation(transform().local_rotation(), orgin_rot, 6 * d));
    co_await wait_end_of_frame();
  }
  if (MeshRenderer* r = rend.get()) r->material().set_color(kWhite);
  // The key wore the plain face in the swarm and gets its own back here.
  put_face(this_key_tex);
  // The easing above only comes close, so the exact slot is set at the end and no error builds up
  // over repeated returns.
  transform().set_local_position(orgin_pos);
  transform().set_local_rotation(orgin_rot);
  co_await wait_end_of_frame();
}

KC_REFLECT(Key_Action) {
  c.field("key0_tex", &Key_Action::key0_tex)
      .field("this_key_tex", &Key_Action::this_key_tex)
      .field("can_mag_by", &Key_Action::can_mag_by)
      .field("can_fixedupdate_mag", &Key_Action::can_fixedupdate_mag)
      .field("mag_aim_trans", &Key_Action::mag_aim_trans)
      .field("rig", &Key_Action::rig)
      .field("random_active_tim_fac", &Key_Action::random_active_tim_fac)
      .field("orgin_pos", &Key_Action::orgin_pos)
      .field("orgin_scal", &Key_Action::orgin_scal)
      .field("orgin_rot", &Key_Action::orgin_rot)
      .field("parent_trans", &Key_Action::parent_trans)
      .field("keyboard_num_str", &Key_Action::keyboard_num_str)
      .field("cube_trans", &Key_Action::cube_trans)
      .field("rend", &Key_Action::rend)
      .field("be_answer_now", &Key_Action::be_answer_now)
      .op("Be_Answer", &Key_Action::Be_Answer)
      .op("Keys_Back_To_Keyboard", &Key_Action::Keys_Back_To_Keyboard)
      .op("Do_Right_Wrong_Action", &Key_Action::Do_Right_Wrong_Action);
}

}  // namespace kc::game
