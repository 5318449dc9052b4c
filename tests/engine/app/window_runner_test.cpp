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
    oriented_size(c.landscape, w, h);
    EXPECT_EQ(w, c.ow);
    EXPECT_EQ(h, c.oh);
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
