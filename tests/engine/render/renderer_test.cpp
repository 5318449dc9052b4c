/*
 * Builds small scenes in code, renders them with real GL and checks single pixels, pixel counts or
 * draw statistics, with no stored pictures to compare. Scenes and cameras refer to meshes,
 * materials and targets by pointer, so those must outlive the draw, and a change to one shows in
 * the next draw without rebuilding the scene. The fixture's draw makes a new target on each call,
 * so nothing carries over from an earlier picture, and target_ and last_stats describe the latest
 * draw only. Pixel coordinates count from the bottom left.
 */
#include "engine/geometry/mesh_assets.hpp"
#include "engine/render/text_layout.hpp"
#include "tests/engine/render/render_test_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {
// Sets only position and background, leaving the rest at the CameraView defaults. The tests rely
// on that default view looking along +z: an item at z = 3 is in front, one at z = -10 is behind.
CameraView camera_at(const Vec3& pos, const Color& bg = Color(0, 0, 0, 1)) {
  CameraView c;
  c.position = pos;
  c.background = bg;
  return c;
}
}  // namespace

TEST_F(RenderTest, RenderTargetReadsBackBottomRowFirst) {
  // Bottom half red through a viewport, top half left at the green clear.
  CameraView top = camera_at(Vec3(0), Color(0, 1, 0, 1));
  CameraView bottom = camera_at(Vec3(0), Color(1, 0, 0, 1));
  // The higher depth is drawn later, so the red clear lands on top of the green one, which covers
  // the whole target.
  bottom.depth = 1;
  // Half of 6 rows is 3, so rows 0 to 2 turn red and rows 3 to 5 stay green.
  bottom.viewport = {0, 0, 1, 0.5f};
  RenderScene scene;
  const auto px = draw(8, 6, scene, {top, bottom});
  ASSERT_EQ(px.size(), 48u);
  EXPECT_EQ(at(px, 8, 0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(px, 8, 7, 5), (Color32{0, 255, 0, 255}));
  // Four bytes per pixel, 8 * 6 * 4 = 192 in all: index 1 is the green channel of the first pixel,
  // index 188 the red channel of the last.
  const std::vector<std::uint8_t> png_order = target_->read_rgba_top_first();
  EXPECT_EQ(png_order[1], 255);  // first pixel is the top-left: green
  EXPECT_EQ(png_order[png_order.size() - 4], 255);  // last is bottom-right: red

  Texture dest(4, 4, true);
  // Copies a 4 x 2 block starting at target row 2 to texture row 1. Target row 2 (red) lands in
  // row 1 and target row 3 (green) in row 2, while row 0 keeps its old zeros.
  EXPECT_TRUE(target_->read_into(dest, 0, 2, 4, 2, 0, 1));
  EXPECT_EQ(dest.pixel(0, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(dest.pixel(0, 2), (Color32{0, 255, 0, 255}));  // row 3 of the target is above the red half
  EXPECT_EQ(dest.pixel(0, 0), (Color32{0, 0, 0, 0}));
  EXPECT_FALSE(target_->read_into(dest, 0, 0, 8, 2));  // wider than the texture
  // Columns 6 to 9 are asked for, but the target ends at column 7.
  EXPECT_FALSE(target_->read_into(dest, 6, 0, 4, 2));  // leaves the target
}

TEST_F(RenderTest, ViewportOffTheSurfaceClearsOnlyItsVisiblePart) {
  CameraView back = camera_at(Vec3(0), Color(0, 0, 1, 1));
  CameraView slid = camera_at(Vec3(0), Color(1, 1, 0, 1));
  slid.depth = 1;
  // On 40 columns the viewport runs from -30 to 10, so columns 0 to 9 are yellow and column 10 is
  // the first blue one. Clearing the whole surface, or shifting the viewport to fit, would fail
  // one of the checks below.
  slid.viewport = {-0.75f, 0, 1, 1};  // only its right quarter is on screen
  RenderScene scene;
  const auto px = draw(40, 10, scene, {back, slid});
  EXPECT_EQ(at(px, 40, 5, 5), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(at(px, 40, 9, 5), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(at(px, 40, 10, 5), (Color32{0, 0, 255, 255}));
  // Entirely off: draws nothing and does not disturb the frame.
  slid.viewport = {-1, 0, 1, 1};
  // Now the viewport spans -40 to 0 and covers no column, so even column 0 must keep the blue of
  // the other camera.
  const auto none = draw(40, 10, scene, {back, slid});
  EXPECT_EQ(at(none, 40, 0, 0), (Color32{0, 0, 255, 255}));
}

TEST_F(RenderTest, CameraWithATargetDrawsThereAndNotOnTheSurface) {
  auto offscreen = RenderTarget::create(16, 16);
  ASSERT_NE(offscreen, nullptr);
  CameraView main = camera_at(Vec3(0), Color(0, 0, 0, 1));
  CameraView snap = camera_at(Vec3(0), Color(1, 0, 1, 1));
  // A plain pointer: offscreen keeps ownership and has to stay alive until the draw is over.
  snap.target = offscreen.get();
  RenderScene scene;
  const auto px = draw(8, 8, scene, {main, snap});
  EXPECT_EQ(at(px, 8, 4, 4), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(offscreen->read_pixels(8, 8, 1, 1)[0], (Color32{255, 0, 255, 255}));
}

TEST_F(RenderTest, RepeatedMeshesAreInstancedAndOffScreenOnesCulled) {
  Mesh cube = make_cube();
  auto red = material(ShaderKind::lit, Color(1, 0, 0, 1));
  auto blue = material(ShaderKind::lit, Color(0, 0, 1, 1));  // another colour, same state: same draw
  RenderScene scene;
  for (int i = 0; i < 100; ++i) {
    // Integer division gives the row and the remainder the column: i = 37 sits at column 7, row 3,
    // so at x = 2.5, y = -1.5.
    const Vec3 p((i % 10) - 4.5f, (i / 10) - 4.5f, 20);
    scene.add(&cube, (i % 2 ? red : blue).get(), glm::translate(Mat4(1), p) * glm::scale(Mat4(1), Vec3(0.8f)));
  }
  scene.lights.push_back({LightType::directional, Vec3(0), Vec3(0, 0, 1), Color(1), 1.0f});
  scene.add(&cube, red.get(), glm::translate(Mat4(1), Vec3(0, 0, -10)));  // behind the camera
  scene.add(&cube, red.get(), glm::translate(Mat4(1), Vec3(0, 0, 5000)));  // beyond the far plane
  const auto px = draw(64, 64, scene, {camera_at(Vec3(0))});
  const RenderStats& s = renderer_.last_stats();
  // The two materials differ in colour alone, so all 100 cubes fit in one draw. The two cubes out
  // of view are counted as culled and not as instances.
  EXPECT_EQ(s.draw_calls, 1);
  EXPECT_EQ(s.instances, 100);
  EXPECT_EQ(s.culled, 2);
  // Each instance keeps its own colour.
  int reds = 0, blues = 0;
  for (const Color32& c : px) {
    // Each comparison adds 0 or 1. A pixel must be strong in one channel and weak in the other, so
    // a blend of both colours counts for neither.
    reds += c.r > 100 && c.b < 50;
    blues += c.b > 100 && c.r < 50;
  }
  EXPECT_GT(reds, 200);
  EXPECT_GT(blues, 200);
}

// A keycap far enough to span few pixels is drawn with its coarse stand-in,
// under either kind of camera; a near one, or one whose mesh was edited
// since, with its own triangles. Both pictures of a far key look the same.
TEST_F(RenderTest, SmallKeysDrawTheirCoarseShape) {
  const auto keycap = primitive_mesh("keycap");
  Mesh edited = *keycap;
  edited.coarse = keycap->coarse;
  edited.coarse_below_pixels = keycap->coarse_below_pixels;
  edited.mark_changed();
  auto white = material(ShaderKind::lit, Color(1));
  struct Case {
    const char* name;
    Mesh* mesh;
    float distance;
    bool orthographic;
    int coarse;
  };
  const Case cases[] = {
      {"far, perspective", keycap.get(), 8, false, 1},
      {"near, perspective", keycap.get(), 1.2f, false, 0},
      {"small, orthographic", primitive_mesh("keycap_front").get(), 10, true, 1},
      {"edited mesh, far", &edited, 8, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScene scene;
    scene.lights.push_back({LightType::directional, Vec3(0), Vec3(0.3f, -0.5f, 1), Color(1), 1.0f});
    scene.add(c.mesh, white.get(), glm::translate(Mat4(1), Vec3(0, 0, c.distance)));
    CameraView cam = camera_at(Vec3(0));
    cam.orthographic = c.orthographic;
    cam.orthographic_size = 2;
    const auto px = draw(128, 128, scene, {cam});
    EXPECT_EQ(renderer_.last_stats().coarse, c.coarse);
    EXPECT_EQ(renderer_.last_stats().instances, 1);
    // The remaining cases were already drawn with their own triangles, so there is nothing to
    // compare.
    if (c.coarse == 0) continue;
    // The same key with its fine shape forced: at most a few edge pixels differ.
    Mesh fine = *c.mesh;
    // The copied scene keeps the light and replaces only the item, so any difference between the
    // pictures comes from the shape.
    const auto fine_px = draw(128, 128, [&] {
      RenderScene s = scene;
      s.items.clear();
      s.add(&fine, white.get(), glm::translate(Mat4(1), Vec3(0, 0, c.distance)));
      return s;
    }(), {cam});
    int differing = 0, lit = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
      // Small shading differences pass: a pixel counts only when one of its channels is off by
      // more than 24.
      differing += channel_distance(px[i], fine_px[i]) > 24;
      lit += px[i].r > 0;
    }
    EXPECT_GT(lit, 20) << "the key is on screen";
    // The allowance grows with the size of the key on screen: 200 lit pixels allow 20 to differ.
    EXPECT_LE(differing, lit / 10);
  }
}

TEST_F(RenderTest, LayersOutsideTheCullingMaskAreNotDrawn) {
  Mesh cube = make_cube();
  auto white = material(ShaderKind::unlit, Color(1));
  RenderScene scene;
  scene.add(&cube, white.get(), glm::translate(Mat4(1), Vec3(0, 0, 3)), 5);
  CameraView cam = camera_at(Vec3(0));
  // Clears bit 5 and leaves the other bits set, so only layer 5, given to the cube above, is left
  // out. The second mask is the exact reverse.
  cam.culling_mask = ~(1u << 5);
  EXPECT_EQ(at(draw(8, 8, scene, {cam}), 8, 4, 4), (Color32{0, 0, 0, 255}));
  cam.culling_mask = 1u << 5;
  EXPECT_EQ(at(draw(8, 8, scene, {cam}), 8, 4, 4), (Color32{255, 255, 255, 255}));
}

TEST_F(RenderTest, FogClosedToZeroHidesEverythingInFogColour) {
  Mesh cube = make_cube();
  auto red = material(ShaderKind::lit, Color(1, 0, 0, 1));
  RenderScene scene;
  scene.add(&cube, red.get(), glm::translate(Mat4(1), Vec3(0, 0, 3)));
  // Start and end are equal, so a plain (distance - start) / (end - start) would divide by zero.
  // The background is black, so the fog colour can only come from the cube's own pixels.
  scene.fog = {true, Color(0.2f, 0.4f, 0.6f, 1), 0, 0};
  const Color32 fog = to_color32(scene.fog.color);
  EXPECT_EQ(at(draw(8, 8, scene, {camera_at(Vec3(0))}), 8, 4, 4), fog);
  // Linear fog: half way between start and end gives the average.
  auto unlit = material(ShaderKind::unlit, Color(1, 1, 1, 1));
  // The cube at z = 3 would otherwise hide the quad at z = 6.
  scene.items.clear();
  Mesh quad = make_quad(Vec2(10));
  scene.add(&quad, unlit.get(), glm::translate(Mat4(1), Vec3(0, 0, 6)));
  // The quad lies at (6 - 2) / (10 - 2) = 0.5 of the range, so white fading to black gives about
  // 128.
  scene.fog = {true, Color(0, 0, 0, 1), 2, 10};
  const Color32 half = at(draw(8, 8, scene, {camera_at(Vec3(0))}), 8, 4, 4);
  EXPECT_NEAR(half.r, 128, 2);
}

TEST_F(RenderTest, SkyBoardDarkensTheSky) {
  Material sky(ShaderKind::sky);
  CameraView cam = camera_at(Vec3(0));
  cam.rotation = euler(-20, 0, 0);  // looking a little up
  cam.clear = ClearMode::sky;
  cam.sky = &sky;
  RenderScene scene;
  sky.set_float(Material::kSkyBoardY, 0.95f);
  const Color32 lit = at(draw(16, 16, scene, {cam}), 16, 8, 8);
  sky.set_float(Material::kSkyBoardY, 2.0f);
  const Color32 dark = at(draw(16, 16, scene, {cam}), 16, 8, 8);
  EXPECT_GT(lit.b, 150);
  EXPECT_LT(dark.b, 30);
  // Exact equality: once the board is this high, nothing of the lit sky may be mixed in.
  EXPECT_EQ(dark, to_color32(sky.get_color("_DarkColor")));
}

TEST_F(RenderTest, TextureChangesShowAfterApply) {
  Mesh quad = make_quad(Vec2(4));
  auto tex = Texture::make(2, 2, true);
  tex->fill(Color32{255, 0, 0, 255});
  tex->apply();
  auto mat = material(ShaderKind::unlit, Color(1));
  mat->main_texture = tex;
  RenderScene scene;
  scene.add(&quad, mat.get(), glm::translate(Mat4(1), Vec3(0, 0, 2)));
  EXPECT_EQ(at(draw(8, 8, scene, {camera_at(Vec3(0))}), 8, 4, 4), (Color32{255, 0, 0, 255}));
  tex->fill(Color32{0, 255, 0, 255});
  tex->apply();
  EXPECT_EQ(at(draw(8, 8, scene, {camera_at(Vec3(0))}), 8, 4, 4), (Color32{0, 255, 0, 255}));
  // A texture resized by a decode uploads at its new size.
  std::vector<std::uint8_t> blue(4 * 4 * 4, 0);
  // Starts at the blue byte and sets it together with the alpha byte after it. The last step has i
  // = 62 and writes bytes 62 and 63, the end of the buffer.
  for (std::size_t i = 2; i < blue.size(); i += 4) blue[i] = 255, blue[i + 1] = 255;
  ASSERT_TRUE(tex->from_rgba_top_first(blue, 4, 4));
  tex->apply();
  EXPECT_EQ(at(draw(8, 8, scene, {camera_at(Vec3(0))}), 8, 4, 4), (Color32{0, 0, 255, 255}));
}

TEST_F(RenderTest, MaterialAliasesDriveTintAndUvOffset) {
  Mesh quad = make_quad(Vec2(4));
  auto tex = Texture::make(2, 1, false);
  tex->set_pixel(0, 0, Color32{255, 255, 255, 255});
  tex->set_pixel(1, 0, Color32{0, 0, 0, 255});
  // Point filtering keeps the two texels from mixing, and clamping keeps a shifted coordinate past
  // the right edge on the black texel instead of wrapping round to the white one.
  tex->set_filter(FilterMode::point);
  tex->set_wrap(WrapMode::clamp);
  tex->apply();
  Material platform(ShaderKind::unlit);
  platform.main_texture = tex;
  platform.tint_property = "Color_51AC160A";
  platform.set_color("Color_51AC160A", Color(0, 1, 0, 1));
  platform.uv_offset_property = "Vector2_70F5761C";
  RenderScene scene;
  scene.add(&quad, &platform, glm::translate(Mat4(1), Vec3(0, 0, 2)));
  // Centre-left of the quad samples the white texel, tinted green.
  EXPECT_EQ(at(draw(16, 16, scene, {camera_at(Vec3(0))}), 16, 6, 8), (Color32{0, 255, 0, 255}));
  // Column 6 of 16 lies left of the centre, so its u is below 0.5. Adding 0.5 moves it into the
  // right half of the texture.
  platform.set_vector("Vector2_70F5761C", Vec4(0.5f, 0, 0, 0));  // shifts into the black texel
  EXPECT_EQ(at(draw(16, 16, scene, {camera_at(Vec3(0))}), 16, 6, 8), (Color32{0, 0, 0, 255}));
  // A per-object copy can be recoloured without touching the original.
  Material copy = platform;
  copy.set_color("Color_51AC160A", Color(1, 0, 0, 1));
  EXPECT_EQ(platform.drawn_tint(), Color(0, 1, 0, 1));
  // Compares pointers: the copy has its own property values but shares the texture.
  EXPECT_EQ(copy.main_texture, platform.main_texture);
}

TEST_F(RenderTest, EmissionAddsAfterLighting) {
  Mesh quad = make_quad(Vec2(4));
  Material m(ShaderKind::lit);
  m.set_color(Color(0, 0, 0, 1));
  m.set_emission(Color(3, 0, 0, 1));  // bright flash: clamps to full red
  RenderScene scene;
  // With black ambient, a black surface and no lights, emission is the only thing that can colour
  // the pixel.
  scene.ambient = Color(0, 0, 0, 1);
  scene.add(&quad, &m, glm::translate(Mat4(1), Vec3(0, 0, 2)));
  EXPECT_EQ(at(draw(8, 8, scene, {camera_at(Vec3(0))}), 8, 4, 4), (Color32{255, 0, 0, 255}));
}

TEST_F(RenderTest, BlendShapeWeightChangesTheDrawnShape) {
  Mesh quad = make_quad(Vec2(1));
  std::vector<Vec3> grow;
  // The shape holds offsets that are added to the base positions, so p + 2p = 3p at full weight.
  for (const Vec3& p : quad.positions) grow.push_back(p * 2.0f);  // three times the size at weight 100
  ASSERT_EQ(quad.add_blend_shape({"grow", grow, {}}), 0);
  auto white = material(ShaderKind::unlit, Color(1));
  RenderScene scene;
  scene.add(&quad, white.get(), glm::translate(Mat4(1), Vec3(0, 0, 3)));
  auto count_lit = [&] {
    int n = 0;
    for (const Color32& c : draw(32, 32, scene, {camera_at(Vec3(0))})) n += c.r > 128;
    return n;
  };
  const int small = count_lit();
  quad.set_blend_shape_weight(0, 100);
  const int big = count_lit();
  EXPECT_GT(small, 20);
  // 3 * 3 = 9 times the area. The tolerance covers edge pixels, which weigh heavily in a picture
  // of 32 x 32.
  EXPECT_NEAR(static_cast<float>(big) / small, 9.0f, 1.5f);  // 3x the width and height
}

TEST_F(RenderTest, DepthOfFieldBlursOutOfFocusOnly) {
  // A sharp-edged stripe pattern near (in focus) on the left, far on the right.
  auto stripes = Texture::make(16, 16, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) stripes->set_pixel(x, y, x % 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
  stripes->set_filter(FilterMode::point);
  stripes->apply();
  Mesh quad = make_quad(Vec2(1));
  auto mat = material(ShaderKind::unlit, Color(1));
  mat->main_texture = stripes;
  RenderScene scene;
  scene.add(&quad, mat.get(), glm::translate(Mat4(1), Vec3(-0.55f, 0, 2)) * glm::scale(Mat4(1), Vec3(1.1f, 2, 1)));
  // Twenty times as far away and about twenty times as large, so its stripes look about as wide as
  // the near ones. Its left edge passes slightly behind the near quad, which leaves no gap in the
  // middle.
  scene.add(&quad, mat.get(), glm::translate(Mat4(1), Vec3(10, 0, 40)) * glm::scale(Mat4(1), Vec3(22, 40, 1)));
  CameraView cam = camera_at(Vec3(0));
  cam.field_of_view = 60;
  const auto sharp = draw(64, 64, scene, {cam});
  cam.depth_of_field = {true, 2.0f, 1.0f, 4.0f};
  const auto blurred = draw(64, 64, scene, {cam});
  // Adds up the red steps between neighbouring pixels over rows 20 to 43. Sharp stripes give a
  // large sum and blurred ones a small sum. Stopping at x1 - 1 keeps the right-hand neighbour
  // inside the range.
  auto contrast = [](const std::vector<Color32>& px, int x0, int x1) {
    int sum = 0;
    for (int y = 20; y < 44; ++y)
      for (int x = x0; x < x1 - 1; ++x) sum += std::abs(px[y * 64 + x].r - px[y * 64 + x + 1].r);
    return sum;
  };
  // The sums must match exactly, so blur from the far half may not leak in. Columns 8 to 27 stay
  // clear of the seam at column 32.
  EXPECT_EQ(contrast(blurred, 8, 28), contrast(sharp, 8, 28));  // the focused half is untouched
  EXPECT_LT(contrast(blurred, 40, 60), contrast(sharp, 40, 60) / 3);
}

TEST_F(RenderTest, ScreenTextWithMissingGlyphsDrawsWithoutCrashing) {
  auto font = Font::default_font();
  ASSERT_NE(font, nullptr);
  ScreenDrawList ui;
  ui.add_text(*font, "\xf4\x8f\xbf\xbd\xff", TextStyle{}, Vec4(0, 0, 64, 32), Color(1));
  target_ = RenderTarget::create(64, 32);
  const Color black(0, 0, 0, 1);
  // Draws the list directly, without a scene or camera. The target is cleared to black first, so
  // bright pixels can only come from the text.
  renderer_.render_screen(ui, RenderSurface::of(*target_), &black);
  int lit = 0;
  for (const Color32& c : target_->read_pixels()) lit += c.r > 128;
  EXPECT_GT(lit, 10);  // the boxes show
}
