// The painter drawn for real (headless GL): what the player sees must agree
// with what the finger did, and the saved board picture must be a picture.
#include <gtest/gtest.h>

#include <set>

#include "engine/app/console.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/keyboard_game/hub/scene0_keyboard_action.hpp"
#include "game/keyboard_game/painter/painter.hpp"
#include "game/keyboard_game/painter/painter_ui.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

constexpr int kW = 540, kH = 960;

bool reddish(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return r > 170 && g < 100 && b < 100; }

class PainterDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    e = make_game_engine(1, kW, kH);
    std::string error;
    render = add_headless_drawing(*e, &error);
    ASSERT_NE(render, nullptr) << error;
    console = std::make_unique<Console>(*e);
    load_game_scene(*e, "2");
    run_frames(*e, 100);  // the whole board is assembled
    if (!ray_down_hits(*e, Vec3(0))) GTEST_SKIP() << "no physics world in this build: strokes cannot reach the key";
    painter = e->scene()->find_instance<Painter>();
    ui = e->scene()->find_instance<Painter_UI>();
    painter->my_clr_1 = Color(1, 0, 0, 1);
    painter->fade_fac = 1;
    painter->cube_sizeInPourcent = 12;
  }

  // The next frame as drawn, bottom row first.
  std::vector<Color32> drawn() {
    e->request_draw();
    e->frame();
    const RenderTarget* t = render->offscreen();
    EXPECT_NE(t, nullptr);
    return t ? t->read_pixels() : std::vector<Color32>{};
  }
  static Color32 at(const std::vector<Color32>& px, int x, int y) { return px[static_cast<size_t>(y) * kW + x]; }
  std::string handle(const std::string& line) { return console->handle(line).value_or(""); }

  std::unique_ptr<Engine> e;
  std::unique_ptr<Console> console;
  RenderModule* render = nullptr;
  Painter* painter = nullptr;
  Painter_UI* ui = nullptr;
};

}  // namespace

// Strokes away from the face's centre, so a mirrored or turned face (u or v
// running the wrong way on screen) would show the paint somewhere else.
TEST_F(PainterDrawn, AStrokeAppearsUnderTheFingerOnScreenAndInTheSavedFace) {
  struct Case {
    int x0, y0, x1, y1;  // screen pixels, origin bottom left
    bool right, top;     // the face's quarter the stroke is in, as the face image is upright
  };
  const Case cases[] = {{150, 600, 230, 600, false, true},   // upper left of the face, across
                        {380, 330, 380, 410, true, false}};  // lower right, upward
  int stroke = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(stroke);
    const std::vector<Color32> before = drawn();
    const int mx = (c.x0 + c.x1) / 2, my = (c.y0 + c.y1) / 2;
    const int ox = kW - mx, oy = kH - my;  // the point mirrored through the face's centre
    ASSERT_FALSE(reddish(at(before, mx, my).r, at(before, mx, my).g, at(before, mx, my).b));
    handle("drag " + std::to_string(c.x0) + " " + std::to_string(c.y0) + " " + std::to_string(c.x1) + " " +
           std::to_string(c.y1) + " 6");
    run_frames(*e, 3);
    EXPECT_EQ(painter->ctrl_z_num, ++stroke);

    const std::vector<Color32> after = drawn();
    const Color32 under = at(after, mx, my);
    EXPECT_TRUE(reddish(under.r, under.g, under.b)) << int(under.r) << " " << int(under.g) << " " << int(under.b);
    const Color32 mirrored = at(after, ox, oy);
    EXPECT_EQ(mirrored, at(before, ox, oy));

    // The saved face holds the paint at the texture coordinate under the finger.
    const WorldRay r = painter->cam->screen_point_to_ray(Vec2(mx, my));
    RaycastHit hit;
    ASSERT_TRUE(raycast(*e->scene(), RayQuery{r.origin, r.direction, 100, 128}, hit));
    // The face shows upright: u runs to the right of the screen, v (row 0 at the bottom) upward.
    EXPECT_EQ(hit.texture_coord.x > 0.5f, c.right);
    EXPECT_EQ(hit.texture_coord.y > 0.5f, c.top);
    auto saved = read_png_file(*e, "0");
    ASSERT_TRUE(saved);
    const auto px = png_pixel(*saved, static_cast<int>(hit.texture_coord.x * saved->width),
                              static_cast<int>(hit.texture_coord.y * saved->height));
    EXPECT_TRUE(reddish(px[0], px[1], px[2]));
  }
}

TEST_F(PainterDrawn, TheSavedSnapshotIsARealPictureOfTheBoardThatTheHubShows) {
  handle("drag 150 600 400 420 8");
  run_frames(*e, 3);
  ui->Save_img();
  run_frames(*e, 2);
  ui->Ensure_UI_Action(1);
  run_frames(*e, 3);

  auto snap = read_png_file(*e, "keyboard");
  ASSERT_TRUE(snap);
  ASSERT_EQ(snap->width, 1080);
  ASSERT_EQ(snap->height, 1920);
  std::set<std::uint32_t> colours;
  int darkest = 255 * 3, lightest = 0, red = 0;
  for (size_t i = 0; i < snap->rgba.size(); i += 4) {
    const std::uint8_t r = snap->rgba[i], g = snap->rgba[i + 1], b = snap->rgba[i + 2];
    colours.insert(r << 16 | g << 8 | b);
    darkest = std::min(darkest, r + g + b);
    lightest = std::max(lightest, r + g + b);
    if (reddish(r, g, b)) ++red;
    EXPECT_EQ(snap->rgba[i + 3], 255) << "the picture is opaque";
    if (snap->rgba[i + 3] != 255) break;
  }
  // Background, board body, key caps and their shading: many colours, dark and light.
  EXPECT_GT(colours.size(), 50u);
  EXPECT_LT(darkest, 3 * 90);
  EXPECT_GT(lightest, 3 * 200);
  EXPECT_GT(red, 20) << "the painted stroke shows on the board";

  // The hub takes the snapshot as the keyboard's picture.
  load_game_scene(*e, "0");
  run_frames(*e, 2);
  Object* pic = e->scene()->find("/Pictures/keyboard_0");
  ASSERT_TRUE(pic);
  EXPECT_TRUE(pic->get_component<Scene0_Keyboard_Action>()->can_be_Chosen);
  auto sprite = pic->get_component<SpriteRenderer>()->sprite;
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width(), 1080);
  EXPECT_EQ(sprite->height(), 1920);
}
