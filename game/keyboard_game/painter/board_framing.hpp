#pragma once
// Where the snapshot camera stands and how wide it sees so that the whole
// board fits its picture, centred, with a margin all round.
#include <span>

#include "engine/core/math.hpp"

namespace kc::game {

struct Board_Framing {
  Vec3 position{0};  // the camera's new place (its distance along its view kept)
  float orthographic_size = 0;
};

// `points`: the board's corners in the world. The camera looks along its
// `forward` with `right` and `up` across; `aspect` is the picture's width
// over its height; `margin` the share of the picture left free on each side
// of the longer fit (0.05: a twentieth).
Board_Framing frame_board(std::span<const Vec3> points, const Vec3& camera_position, const Vec3& right,
                          const Vec3& up, float aspect, float margin);

}  // namespace kc::game
