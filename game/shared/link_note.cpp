#include "game/shared/link_note.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::game {

void Link_Note::start() {
  failures_seen_ = engine().url_failures();
  if (Object* o = note_obj.get()) o->set_active(false);
}

void Link_Note::update() {
  Object* note = note_obj.get();
  if (!note) return;
  // An opener that starts and then fails is only known a few frames later,
  // so the count is watched rather than the press answered.
  const int failures = engine().url_failures();
  if (failures > failures_seen_) {
    failures_seen_ = failures;
    shown_left_ = note_seconds;
    note->set_active(true);
  } else if (shown_left_ > 0) {
    shown_left_ -= dt();
    if (shown_left_ <= 0) note->set_active(false);
  }
}

KC_REFLECT(Link_Note) {
  c.field("note_obj", &Link_Note::note_obj).field("note_seconds", &Link_Note::note_seconds);
}

}  // namespace kc::game
