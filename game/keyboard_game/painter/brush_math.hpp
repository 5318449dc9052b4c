#pragma once
// The painter's brush arithmetic, apart from any scene: where one stamp of
// the brush lands on a face, how many stamps fill the gap between two
// samples of a stroke, how a stamp mixes into a pixel, and which undo state
// is shown and kept as strokes, undos and redos come.
#include <cstddef>

#include "engine/core/math.hpp"

namespace kc::game {

// One stamp of a brush `size` pixels wide centred on texture coordinate uv
// of a W x H face: the pixel block [x0, x1) x [y0, y1) it covers, clamped
// to the face, and the centre pixel the brush mask is laid on.
struct Stamp_Block {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int px = 0, py = 0;  // centre pixel (may lie off the face)
  int half = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool empty() const { return width() <= 0 || height() <= 0; }
};

Stamp_Block stamp_block(Vec2 uv, int size, int W, int H);

// Index into the size x size brush mask of face pixel (x, y) of a stamp;
// the mask's edge repeats past the centre's reach.
int stamp_mask_index(const Stamp_Block& b, int x, int y, int size);

// A pixel under a stamp: moves toward the brush colour by the mask's alpha
// times the fade, clamped to 0..1.
Color stamp_pixel(const Color& pixel, const Color& brush, float mask_alpha, float fade);

// Stamps that fill the way between two samples of a stroke on a W x H face,
// spaced a tenth of the brush size apart (a size below 1 counts as 1); at
// least one.
int segment_stamp_count(Vec2 from_uv, Vec2 to_uv, int W, int H, int brush_size);

// Undo states. The list holds the loaded face as its first state and one
// state per finished change; `ctrl_z_num` indexes the state shown.
// States kept when a new change drops the ones that could be redone.
std::size_t undo_states_kept(int ctrl_z_num);
// After a state was pushed: the new shown index, and whether the oldest
// state falls out to keep at most `max_num` undos.
struct Undo_Push {
  int ctrl_z_num = 0;
  bool drop_oldest = false;
};
Undo_Push undo_after_push(int ctrl_z_num, int max_num);
// An undo (or redo, `is_shift`) moves one state back (forward) while there
// is one to move to.
void undo_step(bool is_shift, int& ctrl_z_num, int& shift_ctrl_z_num);
// The list index shown for `ctrl_z_num`, clamped to a list of `count` (> 0).
int undo_shown_index(int ctrl_z_num, std::size_t count);

}  // namespace kc::game
