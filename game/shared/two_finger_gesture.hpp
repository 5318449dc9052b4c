#pragma once
// What two fingers did since the last frame, for the camera gestures of the
// level's free look, its key choice and the painter: how much their gap grew
// (a pinch) and how far their midpoint moved (a pan), both in screen pixels.
// Each caller turns them into its own zoom and pan.
#include "engine/core/math.hpp"
#include "engine/core/input.hpp"

namespace kc::game {

struct Two_Finger_Step {
  bool began = false;      // the second finger landed this frame
  float gap_change = 0;    // pixels the gap grew since the last frame
  Vec2 pan{0};             // mean movement of the two fingers
};

// `gap` is the caller's remembered distance between the fingers; it is
// reset when the second finger lands, so a new pinch never jumps.
Two_Finger_Step two_finger_step(const Touch& t0, const Touch& t1, float& gap);

}  // namespace kc::game
