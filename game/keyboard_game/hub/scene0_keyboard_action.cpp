/*
 * Brings one hub picture on stage: awake() moves it to its starting point, start() gives it a
 * snapshot or the drawn board, and a routine flies it into place and then lets it breathe without
 * end. The routine reads has_chosen_keyboard from Scene0 and holds back while a choice is being
 * confirmed, because Scene0 then moves the chosen picture itself.
 */
#include "game/keyboard_game/hub/scene0_keyboard_action.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/keyboard_game/hub/default_picture.hpp"
#include "game/keyboard_game/hub/scene0.hpp"
#include "game/keyboard_game/faces/face_files.hpp"

namespace kc::game {

void Scene0_Keyboard_Action::awake() {
  // The placed position is the target, so it must be read before the move; it replaces any Aim_pos
  // set earlier.
  Aim_pos = transform().position();
  transform().set_position(Init_pos);
}

void Scene0_Keyboard_Action::start() {
  // A snapshot that does not decode counts as missing: the picture stays locked.
  if (!my_keyboard_name.empty()) {
    if (auto tex = read_png_texture(my_keyboard_name, snapshot_file_limits())) {
      if (Transform* lock = transform().child(0)) lock->object().set_active(false);
      if (auto* s = object().get_component<SpriteRenderer>()) {
        s->color = Color(1, 1, 1, 1);
        s->sprite = tex;
        s->pivot = Vec2(0.5f, 0.5f);
      }
      can_be_Chosen = true;
    }
  }
  // Until a snapshot exists the picture shows a drawn board (tinted while locked).
  if (auto* s = object().get_component<SpriteRenderer>(); s && !s->sprite) s->sprite = default_keyboard_picture();
  start_routine(Do_Keyboard_Action());
}

Routine Scene0_Keyboard_Action::Do_Keyboard_Action() {
  init_size = transform().local_scale();
  co_await wait_frame();

  Scene0* hub = scene().find_instance<Scene0>();
  Ref<Scene0> hub_ref(hub);
  auto confirming = [&hub_ref] { return hub_ref && hub_ref->has_chosen_keyboard; };
  if (auto* s = object().get_component<SpriteRenderer>()) s->set_enabled(true);

  for (float elapsed = 0; elapsed < 1;) {
    elapsed += dt();
    // Each frame covers a share of what is left, 6% at 0.02 s, so the picture slows down and does
    // not quite arrive in this loop.
    transform().set_position(move_toward_fraction(transform().position(), Aim_pos, std::min(1.0f, 3 * dt())));
    co_await wait_frame();
  }
  // A picture with a snapshot becomes tappable only after this first second of flight.
  if (can_be_Chosen)
    if (auto* c = object().get_component<Collider>()) c->set_enabled(true);

  for (float t = 0; t < 1;) {
    t = std::min(1.0f, t + dt());
    // Here the share itself grows to 1, so the last step closes the remaining gap, unless a choice
    // is being confirmed.
    if (!confirming()) transform().set_position(move_toward_fraction(transform().position(), Aim_pos, t));
    co_await wait_frame();
  }

  bool growing = true;
  // The first turn comes after a random half to one second, which keeps the pictures from
  // breathing in step.
  float timer = rng().range(0.5f, 1.0f);
  for (;;) {
    const float f = std::min(1.0f, dt());
    if (confirming()) {
      // During a confirmation the size eases back to normal and the breathing timer stands still.
      transform().set_local_scale(move_toward_fraction(transform().local_scale(), init_size, f));
    } else {
      timer -= dt();
      if (timer < 0) {
        growing = !growing;
        timer = rng().range(2.0f, 4.0f);
      }
      const Vec3 aim = init_size * (growing ? 1.05f : 0.95f);
      transform().set_local_scale(move_toward_fraction(transform().local_scale(), aim, f));
    }
    co_await wait_frame();
  }
}

KC_REFLECT(Scene0_Keyboard_Action) {
  c.field("can_be_Chosen", &Scene0_Keyboard_Action::can_be_Chosen)
      .field("my_keyboard_name", &Scene0_Keyboard_Action::my_keyboard_name)
      .field("Init_pos", &Scene0_Keyboard_Action::Init_pos)
      .field("Aim_pos", &Scene0_Keyboard_Action::Aim_pos)
      .field("init_size", &Scene0_Keyboard_Action::init_size);
}

}  // namespace kc::game
