/*
 * Reduces two touches to a pinch and a pan, and stores the current finger distance in the caller's
 * gap for the next call.
 */
#include "game/shared/two_finger_gesture.hpp"

namespace kc::game {

Two_Finger_Step two_finger_step(const Touch& t0, const Touch& t1, float& gap) {
  Two_Finger_Step s;
  const float d = glm::length(t0.position - t1.position);
  s.began = t1.phase == TouchPhase::Began;
  // Makes the change zero on landing: with 300 left from an earlier pinch, fingers landing 120
  // apart would otherwise report -180.
  if (s.began) gap = d;
  s.gap_change = d - gap;
  gap = d;
  s.pan = (t0.delta_position + t1.delta_position) * 0.5f;
  return s;
}

}  // namespace kc::game
