#pragma once
// Tells the player when an outside address could not be opened (refused, no
// opener, no browser): `note_obj` shows for `note_seconds`, so a press of a
// link button never comes to nothing silently.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Link_Note : public Behaviour {
 public:
  Ref<Object> note_obj;      // the message; hidden in the scene
  float note_seconds = 3.0f;  // how long it stays

  void start() override;
  void update() override;

 private:
  int failures_seen_ = 0;  // failures already answered (those before this scene too)
  float shown_left_ = 0;
};

}  // namespace kc::game
