/*
 * Works out where brush stamps land and how they blend, and how the undo and redo counters move,
 * keeping no state of its own. A stroke segment takes its stamp count first; each stamp then takes
 * its block, and each pixel of the block a mask index and a mix. The undo functions see only
 * numbers, so the caller must trim and extend its own list to match them.
 */
#include "game/keyboard_game/painter/brush_math.hpp"

#include <algorithm>
#include <cmath>

namespace kc::game {

Stamp_Block stamp_block(Vec2 uv, int size, int W, int H) {
  Stamp_Block b;
  if (size < 1 || W < 1 || H < 1) return b;  // no brush or no face: empty
  b.px = static_cast<int>(std::floor(uv.x * static_cast<float>(W)));
  b.py = static_cast<int>(std::floor(uv.y * static_cast<float>(H)));
  b.half = size / 2;
  b.x0 = std::clamp(b.px - b.half, 0, W - 1);
  b.y0 = std::clamp(b.py - b.half, 0, H - 1);
  b.x1 = std::clamp(b.px + b.half, 0, W);
  b.y1 = std::clamp(b.py + b.half, 0, H);
  return b;
}

int stamp_mask_index(const Stamp_Block& b, int x, int y, int size) {
  // A block cut by the face's edge still reads the matching part of the mask: with px 1 and half
  // 3, x = 0 reads column 2.
  const int mi = std::clamp(x - b.px + b.half, 0, size - 1);
  const int mj = std::clamp(y - b.py + b.half, 0, size - 1);
  return mi + mj * size;
}

Color stamp_pixel(const Color& pixel, const Color& brush, float mask_alpha, float fade) {
  const float a = clamp01(mask_alpha * fade);
  return pixel + (brush - pixel) * a;
}

int segment_stamp_count(Vec2 from_uv, Vec2 to_uv, int W, int H, int brush_size) {
  const float spacing = static_cast<float>(std::max(1, brush_size)) * 0.1f;
  const float du = (to_uv.x - from_uv.x) * static_cast<float>(W);
  const float dv = (to_uv.y - from_uv.y) * static_cast<float>(H);
  // Cut down to a whole number, plus one: 3.2 pixels at brush size 5 are 6.4 spacings, which gives
  // 7 stamps.
  return static_cast<int>(std::sqrt(du * du + dv * dv) / spacing) + 1;
}

std::size_t undo_states_kept(int ctrl_z_num) { return static_cast<std::size_t>(std::max(0, ctrl_z_num)) + 1; }

Undo_Push undo_after_push(int ctrl_z_num, int max_num) {
  Undo_Push r;
  r.ctrl_z_num = ctrl_z_num + 1;
  // At the limit the index stands still: 20 with a maximum of 20 stays 20, and the oldest state
  // has to go.
  if (r.ctrl_z_num > max_num) {
    r.ctrl_z_num = max_num;
    r.drop_oldest = true;
  }
  return r;
}

void undo_step(bool is_shift, int& ctrl_z_num, int& shift_ctrl_z_num) {
  if (is_shift) {
    if (shift_ctrl_z_num > 0) {
      shift_ctrl_z_num -= 1;
      ctrl_z_num += 1;
    }
  } else if (ctrl_z_num > 0) {
    ctrl_z_num -= 1;
    shift_ctrl_z_num += 1;
  }
}

int undo_shown_index(int ctrl_z_num, std::size_t count) {
  return std::clamp(ctrl_z_num, 0, static_cast<int>(count) - 1);
}

}  // namespace kc::game
