// The brush arithmetic alone: where a stamp lands, how many stamps a stroke
// segment gets, how a stamp mixes, and how the undo counters move.
#include <gtest/gtest.h>

#include "game/keyboard_game/painter/brush_math.hpp"

using namespace kc;
using namespace kc::game;

namespace {

struct StampCase {
  const char* name;
  Vec2 uv;
  int size, W, H;
  int x0, y0, x1, y1;
};

class StampBlock : public ::testing::TestWithParam<StampCase> {};

TEST_P(StampBlock, CoversTheBrushClampedToTheFace) {
  const StampCase& c = GetParam();
  const Stamp_Block b = stamp_block(c.uv, c.size, c.W, c.H);
  EXPECT_EQ(b.x0, c.x0);
  EXPECT_EQ(b.y0, c.y0);
  EXPECT_EQ(b.x1, c.x1);
  EXPECT_EQ(b.y1, c.y1);
  EXPECT_EQ(b.empty(), c.x1 <= c.x0 || c.y1 <= c.y0);
}

const StampCase kStampCases[] = {
    // Default size 5 away from the edges: 2 * (5 / 2) = 4 pixels a side.
    {"DefaultSizeInTheMiddle", {0.5f, 0.5f}, 5, 128, 128, 62, 62, 66, 66},
    {"EvenSizeInTheMiddle", {0.5f, 0.25f}, 8, 128, 64, 60, 12, 68, 20},
    {"LowerLeftCornerClipped", {0.0f, 0.0f}, 6, 128, 128, 0, 0, 3, 3},
    {"UpperRightEdgeClipped", {1.0f, 1.0f}, 6, 128, 128, 125, 125, 128, 128},
    {"CentreOffTheFaceLeftIsEmpty", {-0.5f, 0.5f}, 6, 128, 128, 0, 61, 0, 67},
    {"SizeOnePaintsNothing", {0.5f, 0.5f}, 1, 128, 128, 64, 64, 64, 64},
    {"NoBrushAtAll", {0.5f, 0.5f}, 0, 128, 128, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Brush, StampBlock, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrushStamp, MaskStaysAlignedToTheCentreNearAnEdge) {
  // Clipped at the left edge: face pixel 0 is mask column (0 - 1 + 3) = 2,
  // not column 0, so the brush shape does not slide onto the face.
  const Stamp_Block b = stamp_block({1.5f / 128, 0.5f}, 6, 128, 128);
  ASSERT_EQ(b.x0, 0);
  EXPECT_EQ(stamp_mask_index(b, 0, b.py, 6), 2 + 3 * 6);
  // Mask indices never leave the mask, even at the block's far corner.
  EXPECT_EQ(stamp_mask_index(b, b.x1 + 10, b.y1 + 10, 6), 5 + 5 * 6);
}

TEST(BrushStamp, MixesEveryChannelByAlphaTimesFadeClamped) {
  const Color white(1, 1, 1, 1), red(1, 0, 0, 0.5f);
  const Color half = stamp_pixel(white, red, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(half.g, 0.5f);
  EXPECT_FLOAT_EQ(half.a, 0.75f);  // alpha mixes like the colours
  const Color over = stamp_pixel(white, red, 0.8f, 3.0f);  // 2.4 is clamped to 1
  EXPECT_FLOAT_EQ(over.g, 0.0f);
  EXPECT_FLOAT_EQ(over.a, 0.5f);
  const Color none = stamp_pixel(white, red, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(none.g, 1.0f);
}

TEST(BrushSegment, StampsAreATenthOfTheBrushApart) {
  struct Case {
    const char* name;
    Vec2 a, b;
    int W, H, size, stamps;
  };
  const Case cases[] = {
      {"StillFingerOneStamp", {0.5f, 0.5f}, {0.5f, 0.5f}, 128, 128, 5, 1},
      // 12.8 pixels at spacing 0.5: 25.6 -> 25, plus one.
      {"TenthOfTheFaceAcross", {0.4f, 0.5f}, {0.5f, 0.5f}, 128, 128, 5, 26},
      // The face's size counts per axis: 0.1 of 512 is 51.2 px at 0.5 -> 102 + 1.
      {"BiggerFaceMoreStamps", {0.5f, 0.4f}, {0.5f, 0.5f}, 512, 512, 5, 103},
      // Size 0 would divide by zero; it counts as 1 (spacing 0.1).
      {"ZeroSizeCountsAsOne", {0.0f, 0.0f}, {0.0125f, 0.0f}, 100, 100, 0, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(segment_stamp_count(c.a, c.b, c.W, c.H, c.size), c.stamps) << c.name;
}

// The undo counters over a run of changes, undos and redos, as the painter
// applies them to a list of states (entry 0 the loaded face).
TEST(BrushUndo, CountersFollowTheListThroughChangesUndosAndRedos) {
  int states = 1, undo = 0, redo = 0;
  const int kMax = 20;
  auto change = [&] {
    states = static_cast<int>(undo_states_kept(undo));  // redo states go
    ++states;
    const Undo_Push p = undo_after_push(undo, kMax);
    undo = p.ctrl_z_num;
    if (p.drop_oldest) --states;
    redo = 0;
  };
  auto check = [&](const char* when) {
    EXPECT_EQ(undo + redo + 1, states) << when;
    EXPECT_LE(states, kMax + 1) << when;
    EXPECT_EQ(undo_shown_index(undo, static_cast<size_t>(states)), undo) << when;
  };
  for (int i = 0; i < 21; ++i) change();
  EXPECT_EQ(undo, 20);
  EXPECT_EQ(states, 21);
  check("after 21 changes");
  for (int i = 0; i < 3; ++i) undo_step(false, undo, redo);
  EXPECT_EQ(undo, 17);
  EXPECT_EQ(redo, 3);
  check("after 3 undos");
  undo_step(true, undo, redo);
  EXPECT_EQ(undo, 18);
  check("after a redo");
  change();  // drops the 2 redo states left
  EXPECT_EQ(undo, 19);
  EXPECT_EQ(redo, 0);
  EXPECT_EQ(states, 20);
  check("after a change that drops redo states");
  // At the ends an undo or redo moves nothing.
  undo_step(true, undo, redo);
  EXPECT_EQ(undo, 19);
  for (int i = 0; i < 25; ++i) undo_step(false, undo, redo);
  EXPECT_EQ(undo, 0);
  EXPECT_EQ(redo, 19);
  check("undone to the first state");
}

TEST(BrushUndo, ShownIndexStaysInsideTheList) {
  EXPECT_EQ(undo_shown_index(5, 3), 2);
  EXPECT_EQ(undo_shown_index(-1, 3), 0);
  EXPECT_EQ(undo_states_kept(-4), 1u);
}

}  // namespace
