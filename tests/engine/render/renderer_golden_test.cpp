// Golden pictures of small fixtures. Regenerate a picture by deleting it and
// running with KEYCUBE_UPDATE_GOLDEN=1; look at it before committing.
#include "engine/render/text_layout.hpp"
#include "tests/engine/render/golden.hpp"
#include "tests/engine/render/render_test_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {
// A round spot with soft edges, white with alpha falling off outward.
std::shared_ptr<Texture> soft_spot(int size) {
  auto t = Texture::make(size, size, true);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Maps texel centres to -1..1: for size 32, x = 0 gives -0.96875.
      const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      // Falls to 0 at radius 1, so the corners are fully clear. At radius 0.5 it is 0.6, which the
      // 1.6 below lifts to an alpha of 0.96; closer to the centre the alpha is capped at 1.
      const float a = clamp01(1.2f - std::sqrt(dx * dx + dy * dy) * 1.2f) ;
      t->set_pixel_color(x, y, Color(1, 1, 1, std::min(1.0f, a * 1.6f)));
    }
  t->apply();
  return t;
}

// A 2 x 2 checker, so the direction of uv on a face shows.
std::shared_ptr<Texture> checker() {
  // Each square is 4 texels wide: (0, 0) sums to 0 and is grey, (4, 0) to 1 and is white, (4, 4)
  // to 2 and is grey again.
  auto t = Texture::make(8, 8, true);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      t->set_pixel(x, y, ((x / 4 + y / 4) % 2) ? Color32{255, 255, 255, 255} : Color32{90, 90, 90, 255});
  t->set_pixel(0, 0, Color32{255, 0, 0, 255});  // marks uv (0, 0)
  // Linear filtering would blend the single red texel and the square edges with their neighbours.
  t->set_filter(FilterMode::point);
  t->apply();
  return t;
}
}  // namespace

TEST_F(RenderTest, GoldenLitCubesWithFogAndSky) {
  Mesh cube = make_cube();
  Mesh ground = make_plane(Vec2(40), 4);
  Mesh ball = make_sphere(0.5f);
  auto sky = std::make_shared<Material>(ShaderKind::sky);
  auto floor = material(ShaderKind::lit, Color(0.55f, 0.55f, 0.5f, 1));
  const Color colors[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.2f, 0.4f, 0.95f, 1},
                          {0.95f, 0.85f, 0.2f, 1}, {1, 1, 1, 1}};
  // The scene is handed raw pointers, so this vector keeps the cube materials alive until the last
  // draw. Growing it moves the shared_ptrs, not the materials.
  std::vector<std::shared_ptr<Material>> mats;
  RenderScene scene;
  // 40 units around z = 10 cover z -10..30, so the ground also runs under the camera at z = -4.
  scene.add(&ground, floor.get(), glm::translate(Mat4(1), Vec3(0, 0, 10)));
  for (int i = 0; i < 5; ++i) {
    mats.push_back(material(ShaderKind::lit, colors[i]));
    // Cubes alternate left and right at z = 2, 7, 12, 17 and 22, each turned 30 degrees more than
    // the last. A height of 0.5 rests a unit cube on the ground.
    const Vec3 pos((i % 2 ? 1.2f : -1.2f), 0.5f, 2.0f + i * 5.0f);
    scene.add(&cube, mats.back().get(), glm::translate(Mat4(1), pos) * glm::mat4_cast(euler(0, 30.0f * i, 0)));
  }
  // The base colour is dark so that the emission stands out.
  auto glowing = material(ShaderKind::lit, Color(0.2f, 0.2f, 0.2f, 1));
  glowing->set_emission(Color(0.0f, 0.5f, 0.6f, 1));
  scene.add(&ball, glowing.get(), glm::translate(Mat4(1), Vec3(0, 0.5f, 4)));
  scene.lights.push_back({LightType::directional, Vec3(0), glm::normalize(Vec3(0.5f, -1, 0.6f)), Color(1, 0.97f, 0.9f, 1), 0.9f});
  scene.lights.push_back({LightType::point, Vec3(0, 1.5f, 1), Vec3(0), Color(1, 0.5f, 0.1f, 1), 1.5f, 4.0f});
  scene.ambient = Color(0.25f, 0.27f, 0.32f, 1);
  scene.fog = {true, Color(0.7f, 0.75f, 0.8f, 1), 5.0f, 28.0f};
  CameraView cam;
  cam.position = {0, 2, -4};
  cam.rotation = euler(12, 0, 0);
  cam.clear = ClearMode::sky;
  cam.sky = sky.get();
  // The camera is copied into the list, and px is a copy of the pixels, so changing cam afterwards
  // affects only the second picture.
  const auto px = draw(160, 240, scene, {cam});
  EXPECT_TRUE(matches_golden("lit_cubes_fog_sky", px, 160, 240));
  // The same view focused on the nearest cube: the far ones and the sky blur.
  cam.depth_of_field = {true, 6.5f, 1.5f, 5.0f};
  EXPECT_TRUE(matches_golden("lit_cubes_depth_of_field", draw(160, 240, scene, {cam}), 160, 240));
}

TEST_F(RenderTest, GoldenViewportRectCamera) {
  Mesh ball = make_sphere(1.0f);
  Mesh cap = make_rounded_box(Vec3(2, 0.8f, 2), 0.25f, 4);
  Mesh box = make_cube();
  auto blue = material(ShaderKind::lit, Color(0.3f, 0.5f, 1, 1));
  auto faced = material(ShaderKind::lit, Color(1));
  faced->main_texture = checker();
  auto cap_mat = material(ShaderKind::lit, Color(0.95f, 0.9f, 0.8f, 1));
  RenderScene scene;
  // The last argument is the layer, matched against the cameras' culling masks: the ball on layer
  // 0 shows only in the main view, the box and cap on layer 1 only in the other.
  scene.add(&ball, blue.get(), glm::translate(Mat4(1), Vec3(0, 0, 6)), 0);
  scene.add(&box, faced.get(), glm::translate(Mat4(1), Vec3(-0.5f, 0, 0)) * glm::mat4_cast(euler(-25, 35, 0)), 1);
  scene.add(&cap, cap_mat.get(), glm::translate(Mat4(1), Vec3(1.4f, 0, 0)) * glm::mat4_cast(euler(-40, 0, 0)), 1);
  scene.lights.push_back({LightType::directional, Vec3(0), glm::normalize(Vec3(0.3f, -0.8f, 1)), Color(1), 1.0f});

  CameraView main;
  main.background = Color(0.1f, 0.1f, 0.2f, 1);
  main.culling_mask = 1u << 0;
  // A square orthographic view half off the left edge, drawn after the main one.
  CameraView square;
  square.depth = 1;
  square.orthographic = true;
  square.orthographic_size = 1.6f;
  square.position = {0, 0, -10};
  // On the 160 x 240 target this is 160 x 120 pixels starting at (-48, 120), so a strip 112 pixels
  // wide shows in the upper half. The half height of 1.6 gives a half width of 1.6 * 160 / 120,
  // about 2.13.
  square.viewport = {-0.3f, 0.5f, 1.0f, 0.5f};
  square.background = Color(0.9f, 0.55f, 0.2f, 1);
  square.culling_mask = 1u << 1;
  // The view that must end up on top is listed first, so the picture matches only if depth, not
  // list order, decides.
  const auto px = draw(160, 240, scene, {square, main});
  EXPECT_TRUE(matches_golden("viewport_rect_camera", px, 160, 240));
}

TEST_F(RenderTest, GoldenTransparentSprites) {
  Mesh cube = make_cube();
  Mesh sprite = make_sprite_quad(Vec2(2.2f, 2.2f));
  auto solid = material(ShaderKind::lit, Color(0.85f, 0.85f, 0.85f, 1));
  auto spot = soft_spot(32);
  auto front = material(ShaderKind::sprite, Color(1, 0.2f, 0.2f, 0.8f));
  front->main_texture = spot;
  auto back = material(ShaderKind::sprite, Color(0.2f, 0.4f, 1, 1));
  back->main_texture = spot;
  auto glass = material(ShaderKind::transparent, Color(0.2f, 1, 0.3f, 0.4f));
  RenderScene scene;
  // Added front-most first: the renderer must sort them back to front.
  scene.add(&sprite, front.get(), glm::translate(Mat4(1), Vec3(-0.5f, -0.3f, 3)));
  // The glass at z = 3.5 sits between the sprites at 3 and 5, so sorting has to mix the two shader
  // kinds: blue sprite, glass, red sprite.
  scene.add(&cube, glass.get(), glm::translate(Mat4(1), Vec3(0.9f, 0.6f, 3.5f)) * glm::mat4_cast(euler(20, 30, 0)));
  scene.add(&sprite, back.get(), glm::translate(Mat4(1), Vec3(0.5f, 0.3f, 5)));
  // An opaque backdrop whose front face is at z = 6.5, behind everything that blends over it.
  scene.add(&cube, solid.get(), glm::translate(Mat4(1), Vec3(0, 0, 7)) * glm::scale(Mat4(1), Vec3(3, 3, 1)));
  scene.lights.push_back({LightType::directional, Vec3(0), Vec3(0, 0, 1), Color(1), 0.8f});
  CameraView cam;
  cam.background = Color(0.15f, 0.15f, 0.15f, 1);
  const auto px = draw(160, 160, scene, {cam});
  EXPECT_TRUE(matches_golden("transparent_sprites", px, 160, 160));
}

TEST_F(RenderTest, GoldenChineseLabel) {
  const auto font = Font::default_font();
  // The font is dereferenced below, so a missing one has to end the test here.
  ASSERT_NE(font, nullptr);
  ScreenDrawList ui;
  ui.add_rect(Vec4(10, 10, 220, 80), Color(0.2f, 0.25f, 0.4f, 1));
  TextStyle big;
  big.size = 32;
  big.h_align = HAlign::center;
  big.v_align = VAlign::middle;
  // This box covers y 40..90 and the small label's covers 12..52. They overlap, and the middle and
  // bottom alignment keep the two texts apart.
  ui.add_text(*font, "开始 第3关", big, Vec4(10, 40, 220, 50), Color(1, 1, 1, 1));
  TextStyle small;
  small.size = 14;
  small.h_align = HAlign::right;
  small.v_align = VAlign::bottom;
  // The \r\n puts a carriage return in front of the line break, so the layout has to cope with
  // both. The box ends at x = 224, 6 pixels short of the panel's right edge at 230.
  ui.add_text(*font, "关卡\r\nLevel 3", small, Vec4(10, 12, 214, 40), Color(1, 0.8f, 0.3f, 1));
  // Sets up the target itself instead of calling draw(), since there is no scene or camera and
  // render_screen takes the clear colour directly.
  target_ = RenderTarget::create(240, 100);
  ASSERT_NE(target_, nullptr);
  const Color clear(0.05f, 0.05f, 0.05f, 1);
  renderer_.render_screen(ui, RenderSurface::of(*target_), &clear);
  // Glyph edges may differ by a font version; the shapes may not.
  EXPECT_TRUE(matches_golden("chinese_label", target_->read_pixels(), 240, 100, {96.0f, 1.5f}));
}
