#include "engine/app/window_runner.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene.hpp"
#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;

TEST(WindowRunner, WindowPointsBecomeScreenPixelsFromTheBottom) {
  struct Case { Vec2 in; int ww, wh, dw, dh; Vec2 out; };
  const Case cases[] = {
      {{0, 0}, 540, 960, 540, 960, {0.5f, 959.5f}},        // top-left pixel
      {{539, 959}, 540, 960, 540, 960, {539.5f, 0.5f}},    // bottom-right pixel
      {{270, 480}, 540, 960, 1080, 1920, {541, 959}},      // a high-density screen doubles
  };
  for (const Case& c : cases) {
    // In the doubled case x is (270 + 0.5) * 2 = 541 and y is 1920 - (480 + 0.5) * 2 = 959.
    const Vec2 p = window_to_screen(c.in, c.ww, c.wh, c.dw, c.dh);
    EXPECT_FLOAT_EQ(p.x, c.out.x);
    EXPECT_FLOAT_EQ(p.y, c.out.y);
  }
}

TEST(WindowRunner, SceneOrientationTurnsTheSize) {
  struct Case { bool landscape; int w, h, ow, oh; };
  const Case cases[] = {{true, 540, 960, 960, 540}, {false, 960, 540, 540, 960}, {true, 960, 540, 960, 540},
                        {false, 540, 960, 540, 960}, {true, 700, 700, 700, 700}};
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    // The size changes in place, hence the copies. Sizes that already fit, and square ones, must
    // stay as they are.
    oriented_size(c.landscape, w, h);
    EXPECT_EQ(w, c.ow);
    EXPECT_EQ(h, c.oh);
  }
}

// Only a change of orientation turns the window: a death's reload, or the
// hub after a portrait game, keeps the size the player dragged it to.
TEST(WindowRunner, OnlyAChangeOfOrientationTurnsTheWindowOnLoad) {
  struct Case { std::optional<bool> last; bool landscape; bool turns; };
  const Case cases[] = {{std::nullopt, false, true}, {std::nullopt, true, true}, {false, false, false},
                        {true, true, false},         {false, true, true},        {true, false, true}};
  for (const Case& c : cases)
    EXPECT_EQ(turns_on_load(c.last, c.landscape), c.turns) << c.last.has_value() << " " << c.landscape;
}

// Turned back to a shape it had before, a window takes the size it had then.
TEST(WindowRunner, ATurnedWindowTakesTheSizeItLastHadInThatShape) {
  struct Case { bool landscape; int w, h; std::optional<WindowRect> last; int ow, oh; };
  const Case cases[] = {
      {true, 607, 1080, WindowRect{0, 0, 1600, 900}, 1600, 900},  // back to the player's landscape size
      {true, 607, 1080, std::nullopt, 1080, 607},                 // never landscape before: turned
      {true, 607, 1080, WindowRect{0, 0, 540, 960}, 1080, 607},   // a remembered size of the other shape is not used
      {false, 1600, 900, WindowRect{0, 0, 540, 960}, 540, 960},
      {true, 1600, 900, WindowRect{0, 0, 960, 540}, 1600, 900},   // already landscape: kept
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    turned_size(c.landscape, c.last, w, h);
    EXPECT_EQ(w, c.ow) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.oh) << c.w << "x" << c.h;
  }
}

// A window is sized and turned within the display's usable area: its shape
// kept, its centre kept where the area allows.
TEST(WindowRunner, AWindowFitsTheUsableAreaAroundItsCentre) {
  struct Case {
    const char* name;
    WindowRect now;
    int want_w, want_h;
    WindowRect usable;
    WindowRect want;
  };
  const WindowRect desk{0, 0, 1920, 1040};  // 1920x1080 less a 40-pixel panel
  const Case cases[] = {
      {"fits as it is", {690, 40, 540, 960}, 540, 960, desk, {690, 40, 540, 960}},
      {"too tall: shrunk, 9:16 kept", {0, 0, 1080, 1920}, 1080, 1920, desk, {248, 0, 585, 1040}},
      {"turned about its centre", {690, 40, 540, 960}, 960, 540, desk, {480, 250, 960, 540}},
      {"turned near the top edge: moved down onto the area", {690, 0, 540, 500}, 960, 540, {0, 0, 1920, 1040},
       {480, 0, 960, 540}},
      {"turned at the right edge: moved left", {1380, 40, 540, 960}, 960, 540, desk, {960, 250, 960, 540}},
      {"a second display", {2610, 40, 540, 960}, 960, 540, {1920, 0, 1280, 1024}, {2240, 250, 960, 540}},
      {"no display known: only centred", {100, 100, 540, 960}, 960, 540, {}, {-110, 310, 960, 540}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRect r = place_window(c.now, c.want_w, c.want_h, c.usable);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.width, c.want.width);
    EXPECT_EQ(r.height, c.want.height);
  }
}

TEST(WindowRunner, TitleNamesTheScenesGame) {
  auto e = kc::test::make_engine();
  EXPECT_EQ(window_title(kc::test::load_text(*e, R"({"game": "键盘收集", "objects": []})")), "键盘收集 - Keycube");
  EXPECT_EQ(window_title(kc::test::load_text(*e, R"({"objects": []})")), "Keycube");
  std::string err;
  EXPECT_EQ(build_scene_from_text(*e, R"({"game": 7, "objects": []})", "named.json", "named", &err), nullptr);
  EXPECT_NE(err.find("named.json: \"game\": expected a string"), std::string::npos) << err;
}
