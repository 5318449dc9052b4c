#pragma once
// The bug scene as the player meets it: loaded from its description, run
// until the root has wired the bug to the controls.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "game/bug_scene/bugs_ctrl.hpp"
#include "game/bug_scene/bugs_ui_ctrl.hpp"
#include "game/bug_scene/new_cam_ctrl.hpp"
#include "tests/game/game_scene_fixture.hpp"

namespace kc::test {

inline std::unique_ptr<Engine> make_bug_engine() { return make_game_engine(); }

inline Scene& load_bug_scene(Engine& e, int frames = 12) {
  std::string err;
  EXPECT_TRUE(e.load_scene_now("bugss", &err)) << err;
  for (int i = 0; i < frames; ++i) e.frame();
  return *e.scene();
}

// One finger for the next frame, then that frame.
inline void touch_frame(Engine& e, int finger, TouchPhase phase, Vec2 p) {
  e.input().feed_touch(finger, phase, p);
  e.frame();
}

}  // namespace kc::test
