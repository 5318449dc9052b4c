/*
 * Projects the points onto the camera's right and up axes, boxes the results, and returns a camera
 * place over the box's centre with the view size that fits the box.
 */
#include "game/keyboard_game/painter/board_framing.hpp"

#include <algorithm>
#include <limits>

namespace kc::game {

Board_Framing frame_board(std::span<const Vec3> points, const Vec3& camera_position, const Vec3& right,
                          const Vec3& up, float aspect, float margin) {
  Board_Framing f;
  f.position = camera_position;
  if (points.empty() || !(aspect > 0)) return f;
  float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const Vec3& p : points) {
    const float x = glm::dot(p, right), y = glm::dot(p, up);
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  // Slide across the view only, so the camera keeps its distance to the board.
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  f.position = camera_position + right * (cx - glm::dot(camera_position, right)) +
               up * (cy - glm::dot(camera_position, up));
  // The size is half the view's height, so the width counts divided by aspect: 10 wide by 4 high
  // at aspect 0.5 gives max(2, 10) = 10, and a margin of 0.05 widens that to about 11.1.
  const float half_h = std::max((y1 - y0) * 0.5f, (x1 - x0) * 0.5f / aspect);
  f.orthographic_size = half_h / std::max(0.05f, 1.0f - 2.0f * margin);
  return f;
}

}  // namespace kc::game
