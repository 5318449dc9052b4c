// Strokes through the real ray cast: the painter's camera ray meets the
// key's mesh collider, whose texture coordinate says where to paint.
#include <gtest/gtest.h>

#include "engine/app/console.hpp"
#include "engine/physics/physics_query.hpp"
#include "game/keyboard_game/painter/painter.hpp"
#include "game/keyboard_game/painter/painter_ui.hpp"
#include "game/keyboard_game/painter/stock_face.hpp"
#include "game/keyboard_game/painter/tex2d_lib.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

class PainterStroke : public ::testing::Test {
 protected:
  void SetUp() override {
    load_game_scene(*e, "2");
    run_frames(*e, 3);
    // Skipping in SetUp keeps the test body from running, so the pointers set below are never used
    // while null.
    if (!ray_down_hits(*e, Vec3(0))) GTEST_SKIP() << "no physics world in this build: strokes cannot reach the key";
    painter = e->scene()->find_instance<Painter>();
    ui = e->scene()->find_instance<Painter_UI>();
    // Opaque black at full fade turns painted pixels dark, which is why the tests can take a red
    // channel below 60 as paint.
    painter->my_clr_1 = Color(0, 0, 0, 1);
    painter->fade_fac = 1;
  }
  Tex2D_Lib* lib() const { return e->scene()->find_instance<Tex2D_Lib>(); }
  // Fetched again on each call, so a test reads whichever texture map_tex_2d holds at that moment,
  // also after an undo.
  Texture& face() const { return *lib()->map_tex_2d; }
  // The texture coordinate the painter's ray finds at a screen point.
  Vec2 uv_at(Vec2 pixel) {
    const WorldRay r = painter->cam->screen_point_to_ray(pixel);
    RaycastHit hit;
    // A miss fails the test but does not stop it, and the returned coordinate then means nothing.
    EXPECT_TRUE(raycast(*e->scene(), RayQuery{r.origin, r.direction, 100, 128}, hit));
    return hit.texture_coord;
  }
  // Truncates to the pixel containing the point: 0.05 on a face 128 wide is 6.4, so column 6. Both
  // coordinates must be below 1, since 1 would give an index one past the last pixel.
  Color32 pixel_at(const Texture& t, Vec2 uv) const {
    return t.pixel(static_cast<int>(uv.x * t.width()), static_cast<int>(uv.y * t.height()));
  }
  std::string handle(const std::string& line) { return console.handle(line).value_or(""); }

  std::unique_ptr<Engine> e = make_game_engine();
  // Refers to *e, so it has to be declared after the engine: it is built later and destroyed
  // first.
  Console console{*e};
  Painter* painter = nullptr;
  Painter_UI* ui = nullptr;
};

}  // namespace

TEST_F(PainterStroke, AFastStrokePaintsAContinuousLineAndIsSavedUndoRestoresIt) {
  const Vec2 a(470, 960), b(620, 1010);
  const Vec2 ua = uv_at(a), ub = uv_at(b);
  handle("drag 470 960 620 1010 3");  // three samples: far apart on the face
  run_frames(*e, 4);
  EXPECT_EQ(painter->ctrl_z_num, 1);
  EXPECT_FALSE(painter->has_to_wait_draw_action_finished);
  auto saved = read_png_file(*e, "0");
  ASSERT_TRUE(saved);
  auto stock = ui->stock_face(0);
  // Every point of the line between the first and last sample is painted, in the file too.
  for (int i = 1; i <= 100; ++i) {
    const Vec2 uv = ua + (ub - ua) * (i / 100.0f);
    const int x = static_cast<int>(uv.x * face().width()), y = static_cast<int>(uv.y * face().height());
    EXPECT_NE(face().pixel(x, y), stock->pixel(x, y)) << i;
    EXPECT_LT(png_pixel(*saved, x, y)[0], 60) << i;
  }
  // Far from the line nothing changed.
  EXPECT_EQ(pixel_at(face(), Vec2(0.05f, 0.95f)), pixel_at(*stock, Vec2(0.05f, 0.95f)));

  painter->Ctrl_Z(false);
  // The undo must bring back every pixel of the stock face, not just those on the line; the redo
  // then has to bring the paint back.
  EXPECT_EQ(face().pixels(), stock->pixels());
  painter->Ctrl_Z(true);
  EXPECT_LT(pixel_at(face(), (ua + ub) * 0.5f).r, 60);
}

TEST_F(PainterStroke, ATapPaintsNothingAndAddsNoState) {
  handle("tap 540 960");
  run_frames(*e, 4);
  EXPECT_EQ(painter->ctrl_z_num, 0);
  EXPECT_EQ(face().pixels(), ui->stock_face(0)->pixels());
  EXPECT_FALSE(e->files().exists("0"));
}

TEST_F(PainterStroke, AStrokeEndedUnderTwoFingersIsFinishedByTheNextTouch) {
  handle("touch 0 began 540 960");
  handle("step");
  handle("touch 0 moved 580 960");
  handle("step");
  handle("touch 0 stationary 580 960");
  // The second finger comes down while the stroke is still open, so the frame in which the first
  // one lifts holds two touches.
  handle("touch 1 began 900 300");
  handle("step");
  handle("touch 0 ended 580 960");  // both lift in one two-finger frame
  handle("touch 1 ended 910 300");
  handle("step");
  handle("step");
  EXPECT_TRUE(painter->is_drawing_key);  // the lift was never seen
  EXPECT_EQ(painter->ctrl_z_num, 0);
  // A tap on its own adds no undo state, as ATapPaintsNothingAndAddsNoState shows, so the count of
  // 1 below comes from the stroke left open.
  handle("tap 500 900");
  run_frames(*e, 3);
  EXPECT_EQ(painter->ctrl_z_num, 1);
  EXPECT_FALSE(painter->has_to_wait_draw_action_finished);
  EXPECT_TRUE(e->files().exists("0"));
  handle("drag 500 900 560 900 4");
  run_frames(*e, 4);
  EXPECT_EQ(painter->ctrl_z_num, 2);
}

TEST_F(PainterStroke, ABrushOfSizeZeroFinishesItsStrokeWithoutPainting) {
  painter->cube_sizeInPourcent = 0;
  handle("drag 440 960 640 960 5");
  run_frames(*e, 4);
  // The stroke still counts as one undo state although no pixel changes.
  EXPECT_EQ(painter->ctrl_z_num, 1);
  EXPECT_EQ(face().pixels(), ui->stock_face(0)->pixels());
}

TEST_F(PainterStroke, LeavingTheKeyDrawsNoLineAcrossTheGap) {
  const Vec2 ua = uv_at(Vec2(500, 960));
  handle("touch 0 began 500 960");
  handle("step");
  handle("touch 0 moved 520 960");
  handle("step");
  handle("touch 0 moved 540 1900");  // off the key
  handle("step");
  handle("touch 0 moved 600 1000");  // back on
  handle("step");
  handle("touch 0 moved 610 1000");
  handle("step");
  handle("touch 0 ended 610 1000");
  run_frames(*e, 4);
  // Leaving the key and coming back stays one stroke, with a single undo state.
  EXPECT_EQ(painter->ctrl_z_num, 1);
  const Vec2 ub = uv_at(Vec2(600, 1000));
  // Half way between the exit and the re-entry nothing is painted.
  const Vec2 mid = (uv_at(Vec2(520, 960)) + ub) * 0.5f;
  EXPECT_EQ(pixel_at(face(), mid), pixel_at(*ui->stock_face(0), mid));
  // The part drawn before the exit has to show, or the unpainted middle would prove nothing.
  EXPECT_NE(pixel_at(face(), ua + (uv_at(Vec2(520, 960)) - ua) * 0.5f), pixel_at(*ui->stock_face(0), ua));
}

TEST_F(PainterStroke, PickingReadsTheColourUnderTheFinger) {
  // One flat colour makes the result independent of the exact pixel the ray meets.
  face().fill(Color32{0, 200, 0, 255});
  face().apply();
  painter->Pick_Color();
  run_frames(*e, 4);
  EXPECT_EQ(e->scene()->find("/Canvas/Pick/Label")->get_component<UILabel>()->text, "按住          取色");
  handle("touch 0 began 540 960");
  handle("step");
  handle("touch 0 ended 540 960");
  run_frames(*e, 3);
  // SetUp left the brush black, so this green can only have come from the face. The tolerance is
  // smaller than one 8-bit step, about 0.0039.
  EXPECT_NEAR(painter->my_clr_1.g, 200 / 255.0f, 1e-3f);
  EXPECT_EQ(painter->my_clr_1.a, 1);
  EXPECT_FALSE(painter->is_touch_btn);
  EXPECT_EQ(e->scene()->find("/Canvas/Pick/Label")->get_component<UILabel>()->text, "取          色");
  // The slider follows the pick: the HSV value is the largest channel, here 200 of 255.
  EXPECT_NEAR(ui->clr_v_slider->value(), 200 / 255.0f, 1e-3f);
  EXPECT_EQ(painter->ctrl_z_num, 0);  // picking is not painting
}
