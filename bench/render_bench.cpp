/*
 * Times drawing and pixel read-back off screen along two paths: a renderer fed by hand-built
 * meshes and draw lists, and a whole engine that loads a similar scene from JSON. The direct
 * benchmarks share one fixture built on first use, so mesh and font set-up stays outside their
 * loops, while the engine benchmark sets up its own engine. Frame loops end each iteration with a
 * one-pixel read, and the read-back benchmark draws once and then times only the copies. A set-up
 * that fails marks the benchmark skipped and returns before its loop.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/gl_context.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/render/material.hpp"
#include "engine/geometry/mesh_builder.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/text_layout.hpp"

// Run with LP_NUM_THREADS=2 to match the target machine's llvmpipe set-up.
namespace {

// A level-like frame: 100 lit meshes of four kinds (key caps, cubes,
// spheres, capsules), fog, a sky, a light, and a HUD of labels.
struct Frame {
  kc::Renderer renderer;
  // The scene is handed raw addresses into this vector, so all four meshes go in before the first
  // add; a later push_back could reallocate and leave those addresses stale.
  std::vector<kc::Mesh> meshes;
  // Keeps the materials alive past the constructor's loop, since the scene gets only raw pointers
  // to them.
  std::vector<std::shared_ptr<kc::Material>> materials;
  kc::Material sky{kc::ShaderKind::sky};
  kc::RenderScene scene;
  // Gets no meshes, lights or fog; the sky still shows because it hangs on the camera, not on the
  // scene.
  kc::RenderScene empty;
  kc::ScreenDrawList ui;
  kc::CameraView camera;
  std::shared_ptr<kc::Font> font;
  // Stays false when the constructor returns early, which also leaves font null. Check it before
  // build_ui, which dereferences font.
  bool ok = false;

  Frame() {
    // The || keeps init from running when there is no GL context.
    if (!kc::GlContext::shared_headless() || !renderer.init()) return;
    font = kc::Font::default_font();
    meshes.push_back(kc::make_rounded_box(kc::Vec3(1, 0.5f, 1), 0.12f, 3));
    meshes.push_back(kc::make_cube());
    meshes.push_back(kc::make_sphere(0.5f));
    meshes.push_back(kc::make_capsule(0.3f, 1.0f));
    for (int i = 0; i < 100; ++i) {
      auto m = std::make_shared<kc::Material>(kc::ShaderKind::lit);
      m->set_color(kc::hsv_to_rgb(i / 100.0f, 0.6f, 0.9f));
      materials.push_back(m);
      // Ten by ten grid; i / 10 is integer division and gives the row. For i = 57, x = 7 * 1.3 - 6
      // = 3.1 and z = 5 * 1.3 + 2 = 8.5.
      const kc::Vec3 p((i % 10) * 1.3f - 6, 0.25f, (i / 10) * 1.3f + 2);
      scene.add(&meshes[i % meshes.size()], m.get(), glm::translate(kc::Mat4(1), p));
    }
    scene.lights.push_back({kc::LightType::directional, kc::Vec3(0), glm::normalize(kc::Vec3(0.3f, -1, 0.5f)),
                            kc::Color(1), 1.0f});
    // Mesh centres lie about 11 to 22 units from the camera, so all of them fall between the two
    // distances, 10 and 40.
    scene.fog = {true, kc::Color(0.6f, 0.65f, 0.7f, 1), 10, 40};
    camera.position = {0, 8, -6};
    camera.rotation = kc::euler(40, 0, 0);
    camera.clear = kc::ClearMode::sky;
    // The camera points at a member of this same object, so a copied or moved Frame would still
    // refer to the old one's sky.
    camera.sky = &sky;
    ok = font != nullptr;
  }

  // Rebuilt every frame, as a HUD whose numbers change would be.
  void build_ui(int w, int h) {
    ui.clear();
    kc::TextStyle s;
    // Sizes follow the height: 1920 gives 64-pixel text and a 160-pixel bar, the figures the JSON
    // canvas uses, and 960 gives half of each.
    s.size = h / 30.0f;
    ui.add_rect(kc::Vec4(0, h - h / 12.0f, w, h / 12.0f), kc::Color(0, 0, 0, 0.5f));
    ui.add_text(*font, "开始 第3关  Score 12345", s, kc::Vec4(10, h - h / 12.0f, w - 20, h / 12.0f), kc::Color(1));
    s.h_align = kc::HAlign::center;
    ui.add_text(*font, "触摸屏幕开始\r\nTouch to start", s, kc::Vec4(0, h / 10.0f, w, h / 8.0f),
                kc::Color(1, 0.9f, 0.4f, 1));
  }
};

// A failed build is not retried: ok stays false and each later benchmark that uses the fixture
// skips too.
Frame& frame() {
  static Frame f;
  return f;
}

void run_frames(benchmark::State& state, bool with_meshes) {
  Frame& f = frame();
  if (!f.ok) {
    state.SkipWithError("no headless GL or font");
    return;
  }
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // Created before the loop, so allocating the target is not timed.
  auto target = kc::RenderTarget::create(w, h);
  const kc::RenderSurface surface = kc::RenderSurface::of(*target);
  for (auto _ : state) {
    f.build_ui(w, h);
    f.renderer.render(with_meshes ? f.scene : f.empty, std::span(&f.camera, 1), surface, &f.ui);
    // Reading one pixel waits for the rasteriser threads, so the frame's
    // whole cost lands inside the timing.
    benchmark::DoNotOptimize(target->read_pixels(0, 0, 1, 1));
  }
  // The count of the last frame alone, not a sum over the iterations.
  state.counters["draw_calls"] = f.renderer.last_stats().draw_calls;
}

void BM_RenderFrame100LitMeshesWithText(benchmark::State& state) { run_frames(state, true); }
BENCHMARK(BM_RenderFrame100LitMeshesWithText)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// The fixed part of every frame: clear, sky and HUD.
void BM_RenderFrameSkyAndTextOnly(benchmark::State& state) { run_frames(state, false); }
BENCHMARK(BM_RenderFrameSkyAndTextOnly)->Args({540, 960})->Unit(benchmark::kMillisecond);

void BM_ReadBack1080x1920(benchmark::State& state) {
  Frame& f = frame();
  if (!f.ok) {
    state.SkipWithError("no headless GL");
    return;
  }
  auto target = kc::RenderTarget::create(1080, 1920);
  f.build_ui(1080, 1920);
  f.renderer.render(f.scene, std::span(&f.camera, 1), kc::RenderSurface::of(*target), &f.ui);
  std::vector<kc::Color32> pixels;
  // Argument 0 times the reused buffer, 1 the top-first copy.
  const bool top_first = state.range(0) != 0;
  for (auto _ : state) {
    if (top_first) {
      benchmark::DoNotOptimize(target->read_rgba_top_first());  // PNG order, fresh buffers
    } else {
      target->read_pixels_into(pixels);  // reused buffer, GL order
      benchmark::DoNotOptimize(pixels.data());
    }
  }
}
BENCHMARK(BM_ReadBack1080x1920)->ArgName("top_first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same kind of frame through the scene path: a scene description with
// 100 lit meshes, a light, fog, a sky and a canvas of labels, run by the
// engine with the UI and drawing layers, one drawn frame per iteration.
std::string level_scene() {
  const char* meshes[] = {"keycap", "cube", "sphere", "capsule"};
  std::string objects =
      R"({"name":"Camera","position":[0,8,-6],"rotation":[40,0,0],"components":[{"class":"Camera","is_main":true,"clear":0}]},)"
      R"({"name":"Sun","rotation":[60,30,0],"components":[{"class":"Light"}]},)"
      R"({"name":"Look","components":[{"class":"RenderSettings","fog":true,"fog_start":10,"fog_end":40,"sky":{"shader":"sky"}}]},)";
  for (int i = 0; i < 100; ++i) {
    // Must hold a whole row: snprintf would cut a longer one instead of overrunning, and a cut row
    // breaks the JSON.
    char buf[256];
    const kc::Color c = kc::hsv_to_rgb(i / 100.0f, 0.6f, 0.9f);
    std::snprintf(buf, sizeof buf,
                  R"({"name":"M%d","position":[%g,0.25,%g],"components":[{"class":"MeshRenderer","mesh":"%s","material":{"color":[%g,%g,%g,1]}}]},)",
                  i, (i % 10) * 1.3 - 6, (i / 10) * 1.3 + 2, meshes[i % 4], c.r, c.g, c.b);
    objects += buf;
  }
  // Goes last because every piece before it ends in a comma and this one does not; an object
  // appended after it would need its own separator.
  objects +=
      R"({"name":"Canvas","components":[{"class":"Canvas"}],"children":[)"
      R"({"name":"Bar","components":[{"class":"UIRect","anchor":[0.5,1],"pivot":[0.5,1],"size":[1080,160]},{"class":"UIImage","color":[0,0,0,0.5]}]},)"
      R"({"name":"Score","components":[{"class":"UIRect","anchor":[0.5,1],"pivot":[0.5,1],"size":[1040,160]},{"class":"UILabel","text":"开始 第3关  Score 12345","font_size":64,"color":[1,1,1,1],"alignment":3}]},)"
      R"({"name":"Hint","components":[{"class":"UIRect","anchor":[0.5,0],"pivot":[0.5,0],"anchored_position":[0,200],"size":[1000,240]},{"class":"UILabel","text":"触摸屏幕开始\nTouch to start","font_size":64,"color":[1,0.9,0.4,1]}]},)"
      R"({"name":"Go","components":[{"class":"UIRect","anchored_position":[0,-300],"size":[400,160]},{"class":"UIImage","color":[0.3,0.6,0.95,1]},{"class":"UIButton"}]}]})";
  return R"({"objects":[)" + objects + "]}";
}

void BM_SceneFrame100LitMeshesWithUi(benchmark::State& state) {
  kc::EngineOptions o;
  o.screen_width = static_cast<int>(state.range(0));
  o.screen_height = static_cast<int>(state.range(1));
  kc::Engine engine(o);
  const auto dir = std::filesystem::path(engine.files().root()) / "scenes";
  std::filesystem::create_directories(dir);
  if (std::FILE* f = std::fopen((dir / "bench_level.json").c_str(), "wb")) {
    const std::string text = level_scene();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // The folder joins the search list before the load below, which passes only the bare name
  // without ".json".
  engine.scene_dirs().insert(engine.scene_dirs().begin(), dir);
  kc::install_scene_builder(engine);
  kc::install_ui(engine);
  std::string error;
  kc::RenderModule* render = kc::install_render(engine, true, &error);
  if (!render) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!engine.load_scene_now("bench_level", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    // Asked for on every pass, so that the pixel read belongs to a frame drawn in this iteration.
    engine.request_draw();
    engine.frame();
    benchmark::DoNotOptimize(render->offscreen()->read_pixels(0, 0, 1, 1));
  }
  state.counters["draw_calls"] = render->last_stats().draw_calls;
  state.counters["ui_quads"] = render->last_stats().ui_quads;
}
BENCHMARK(BM_SceneFrame100LitMeshesWithUi)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
