// The scene path of drawing: scene descriptions in, pictures out, compared
// with stored golden pictures. Regenerate one by deleting it and running with
// KEYCUBE_UPDATE_GOLDEN=1; look at it before committing.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/console.hpp"
#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/io/png_codec.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/engine/core/engine_fixture.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_elements.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/engine/render/golden.hpp"

using namespace kc;
using namespace kc::test;

namespace {

struct Drawn {
  std::unique_ptr<Engine> engine;
  RenderModule* render = nullptr;
};

Drawn engine_on(const std::string& scene, int w = 180, int h = 320) {
  EngineOptions o;
  o.screen_width = w;
  o.screen_height = h;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  Drawn d;
  d.engine = make_engine(o);
  std::string error;
  d.render = install_render(*d.engine, true, &error);
  EXPECT_NE(d.render, nullptr) << error;
  EXPECT_TRUE(d.engine->load_scene_now(scene, &error)) << error;
  return d;
}

// One frame that someone looks at, then the picture (bottom row first).
std::vector<Color32> drawn_frame(Drawn& d) {
  d.engine->request_draw();
  d.engine->frame();
  const RenderTarget* t = d.render->offscreen();
  EXPECT_NE(t, nullptr);
  return t ? t->read_pixels() : std::vector<Color32>{};
}

Color32 at(const std::vector<Color32>& px, int w, int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }

}  // namespace

TEST(RenderModule, GoldenPicturesOfSceneDescriptions) {
  struct Case {
    const char* scene;
    const char* golden;
  };
  const Case cases[] = {{"render_lit_fog_sky", "scene_lit_fog_sky"},
                        {"render_viewport_cameras", "scene_viewport_cameras"},
                        {"render_sprites", "scene_sprites"}};
  for (const Case& c : cases) {
    Drawn d = engine_on(c.scene);
    EXPECT_TRUE(matches_golden(c.golden, drawn_frame(d), 180, 320)) << c.scene;
  }
}

// The sky is drawn behind what the camera sees, also behind an opaque item
// that leaves the depth unwritten, and fills the rest of the view.
TEST(RenderModule, TheSkyStaysBehindEveryOpaqueItem) {
  Drawn d = engine_on("render_sky_behind");
  const auto px = drawn_frame(d);
  ASSERT_EQ(px.size(), 180u * 320u);
  auto centre_of = [&](const char* path) {
    const Vec3 p = d.engine->scene()->find(path)->transform().position();
    const Vec3 s = d.engine->scene()->find("/Camera")->get_component<Camera>()->world_to_screen_point(p);
    return at(px, 180, static_cast<int>(s.x), static_cast<int>(s.y));
  };
  EXPECT_EQ(centre_of("/Unwritten"), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(centre_of("/Written"), (Color32{0, 255, 0, 255}));
  const Color32 top = at(px, 180, 90, 315), bottom = at(px, 180, 90, 4);
  EXPECT_GT(top.b, top.r) << "sky above";
  EXPECT_NE(top, bottom) << "ground below";
  EXPECT_NE(bottom, (Color32{0, 0, 0, 255}));
}

TEST(RenderModule, ScreenUiLabelsButtonsAndSlider) {
  Drawn d = engine_on("render_ui");
  Scene& s = *d.engine->scene();
  s.find("/Canvas/Panel/Go")->get_component<UIButton>()->pressed = true;
  const auto px = drawn_frame(d);
  EXPECT_TRUE(matches_golden("scene_ui", px, 180, 320));
  // No camera: what the panel leaves free is black, not last frame's garbage.
  EXPECT_EQ(at(px, 180, 2, 2), (Color32{0, 0, 0, 255}));
  // Pressed and disabled buttons are tinted differently from the plain colour.
  const Vec4 go = s.find("/Canvas/Panel/Go")->get_component<UIRect>()->screen_rect();
  const Vec4 off = s.find("/Canvas/Panel/Off")->get_component<UIRect>()->screen_rect();
  const Color32 gp = at(px, 180, static_cast<int>(go.x + 4), static_cast<int>(go.y + 4));
  const Color32 op = at(px, 180, static_cast<int>(off.x + 4), static_cast<int>(off.y + 4));
  EXPECT_NEAR(gp.b, 0.95f * 0.78f * 255, 3);
  EXPECT_NE(op, gp);
}

TEST(RenderModule, CameraIntoTextureIsReadBackBottomRowFirst) {
  Drawn d = engine_on("render_target_camera");
  Camera* snap = d.engine->scene()->find("/Snap")->get_component<Camera>();
  ASSERT_TRUE(snap->target_texture);
  Texture& tex = *snap->target_texture;
  drawn_frame(d);
  ASSERT_EQ(tex.width(), 64);
  EXPECT_TRUE(matches_golden("scene_target_texture", tex.pixels(), 64, 64));
  // Row 0 is the bottom: the red bar below, the blue one above, green between.
  EXPECT_EQ(tex.pixel(32, 20), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(tex.pixel(32, 44), (Color32{0, 0, 255, 255}));
  EXPECT_GT(tex.pixel(32, 32).g, 150);
  // The screen camera is untouched by the target camera's green clear.
  const auto screen = d.render->offscreen()->read_pixels();
  EXPECT_LT(at(screen, 180, 2, 2).g, 10);
}

TEST(RenderModule, HeadlessFramesNobodyLooksAtDrawNothing) {
  Drawn d = engine_on("render_target_camera");
  Texture& tex = *d.engine->scene()->find("/Snap")->get_component<Camera>()->target_texture;
  for (int i = 0; i < 3; ++i) d.engine->frame();
  EXPECT_EQ(d.render->offscreen(), nullptr);
  EXPECT_EQ(tex.pixel(32, 20), (Color32{0, 0, 0, 0}));
  d.engine->request_draw();
  d.engine->frame();
  EXPECT_EQ(tex.pixel(32, 20), (Color32{255, 0, 0, 255}));
}

TEST(RenderModule, LayersSwitchesAndRemovalChangeThePicture) {
  Drawn d = engine_on("render_viewport_cameras");
  Scene& s = *d.engine->scene();
  auto centre = [&] {
    const auto px = drawn_frame(d);
    return at(px, 180, 90, 160);
  };
  const Color32 ball = centre();
  EXPECT_GT(ball.b, ball.r + 40);  // the blue ball
  s.find("/Ball")->set_layer(8);   // only the inset sees layer 8 now
  EXPECT_EQ(centre(), (Color32{51, 51, 64, 255}));
  s.find("/Ball")->set_layer(0);
  s.find("/Ball")->get_component<MeshRenderer>()->set_enabled(false);
  EXPECT_EQ(centre(), (Color32{51, 51, 64, 255}));
  s.find("/Ball")->get_component<MeshRenderer>()->set_enabled(true);
  EXPECT_EQ(centre(), ball);
  s.remove(*s.find("/Ball"));
  d.engine->frame();
  EXPECT_EQ(centre(), (Color32{51, 51, 64, 255}));
}

TEST(RenderModule, ScreenshotCommandWritesThePictureTopRowFirst) {
  Drawn d = engine_on("render_target_camera", 120, 200);
  Console c(*d.engine);
  const auto dir = std::filesystem::path(d.engine->files().root());
  const std::string file = (dir / "shot.png").string();
  const auto before = d.engine->clock().frame;
  auto answer = nlohmann::json::parse(*c.handle("screenshot " + file));
  ASSERT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_EQ(answer["width"], 120);
  EXPECT_EQ(answer["height"], 200);
  EXPECT_EQ(d.engine->clock().frame, before);  // the frame did not advance
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngDecodeResult r = png_decode(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.image.width, 120);
  // The main camera sees the red bar below the blue one; file rows go top first.
  auto px = [&](int x, int y) { return &r.image.rgba[(static_cast<std::size_t>(y) * 120 + x) * 4]; };
  int red_row = -1, blue_row = -1;
  for (int y = 0; y < 200; ++y) {
    if (px(60, y)[0] > 200 && red_row < 0) red_row = y;
    if (px(60, y)[2] > 200 && blue_row < 0) blue_row = y;
  }
  EXPECT_GE(blue_row, 0);
  EXPECT_GT(red_row, blue_row);
  // Bad places answer with an error, the run goes on.
  auto bad = nlohmann::json::parse(*c.handle("screenshot /nonexistent-dir/x.png"));
  EXPECT_EQ(bad["ok"], false);
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir/x.png.tmp"));
  EXPECT_EQ(nlohmann::json::parse(*c.handle("screenshot"))["ok"], false);
}

TEST(RenderModule, ScreenshotNeverWritesThroughALink) {
  Drawn d = engine_on("render_target_camera", 60, 100);
  Console c(*d.engine);
  const auto dir = std::filesystem::path(d.engine->files().root());
  {
    std::ofstream(dir / "outside.txt") << "keep";
  }
  std::filesystem::create_symlink(dir / "outside.txt", dir / "shot.png");
  auto answer = nlohmann::json::parse(*c.handle("screenshot " + (dir / "shot.png").string()));
  EXPECT_EQ(answer["ok"], false);
  EXPECT_NE(answer.value("error", "").find("link"), std::string::npos) << answer.dump();
  std::ifstream in(dir / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "shot.png"));
}
