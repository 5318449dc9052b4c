#pragma once
// Smoothing helpers shared by the games' motions.
#include <algorithm>

namespace kc::game {

// The fraction of the remaining way a smoothed value moves this frame.
inline float smooth_fraction(float k, float dt) { return std::min(1.0f, k * dt); }

// Eased progress toward 1 that arrives in finite time (overshoot target 1.1).
inline float eased_progress(float t, float k, float dt) {
  return std::min(1.0f, t + (1.1f - t) * std::min(1.0f, k * dt));
}

}  // namespace kc::game
