#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/render/gl_context.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/text_layout.hpp"

namespace {

// A level-like frame: 100 lit meshes of four kinds, fog, a sky, a light, and
// a HUD of labels.
struct Frame {
  kc::Renderer renderer;
  std::vector<kc::Mesh> meshes;
  std::vector<std::shared_ptr<kc::Material>> materials;
  kc::Material sky{kc::ShaderKind::sky};
  kc::RenderScene scene;
  kc::ScreenDrawList ui;
  kc::CameraView camera;
  std::shared_ptr<kc::Font> font;
  bool ok = false;

  Frame() {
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
      const kc::Vec3 p((i % 10) * 1.3f - 6, 0.25f, (i / 10) * 1.3f + 2);
      scene.add(&meshes[i % meshes.size()], m.get(), glm::translate(kc::Mat4(1), p));
    }
    scene.lights.push_back({kc::LightType::directional, kc::Vec3(0), glm::normalize(kc::Vec3(0.3f, -1, 0.5f)),
                            kc::Color(1), 1.0f});
    scene.fog = {true, kc::Color(0.6f, 0.65f, 0.7f, 1), 10, 40};
    camera.position = {0, 8, -6};
    camera.rotation = kc::euler(40, 0, 0);
    camera.clear = kc::ClearMode::sky;
    camera.sky = &sky;
    ok = font != nullptr;
  }

  void build_ui(int w, int h) {
    ui.clear();
    kc::TextStyle s;
    s.size = h / 30.0f;
    ui.add_rect(kc::Vec4(0, h - h / 12.0f, w, h / 12.0f), kc::Color(0, 0, 0, 0.5f));
    ui.add_text(*font, "开始 第3关  Score 12345", s, kc::Vec4(10, h - h / 12.0f, w - 20, h / 12.0f),
                kc::Color(1));
    s.h_align = kc::HAlign::center;
    ui.add_text(*font, "触摸屏幕开始\r\nTouch to start", s, kc::Vec4(0, h / 10.0f, w, h / 8.0f),
                kc::Color(1, 0.9f, 0.4f, 1));
  }
};

Frame& frame() {
  static Frame f;
  return f;
}

void BM_RenderFrame100LitMeshesWithText(benchmark::State& state) {
  Frame& f = frame();
  if (!f.ok) {
    state.SkipWithError("no headless GL or font");
    return;
  }
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  auto target = kc::RenderTarget::create(w, h);
  const kc::RenderSurface surface = kc::RenderSurface::of(*target);
  const int mode = static_cast<int>(state.range(2));
  kc::CameraView cam = f.camera;
  if (mode == 1) cam.clear = kc::ClearMode::color;
  kc::RenderScene empty;
  kc::RenderScene cubes = f.scene;
  static kc::Mesh cube = kc::make_cube();
  for (auto& it : cubes.items) it.mesh = &cube;
  if (mode == 4) f.scene.items.swap(cubes.items);
  for (auto _ : state) {
    f.build_ui(w, h);
    f.renderer.render(mode == 3 ? empty : f.scene, std::span(&cam, 1), surface, mode == 2 ? nullptr : &f.ui);
    // One pixel read forces the GPU work to finish inside the timing.
    benchmark::DoNotOptimize(target->read_pixels(0, 0, 1, 1));
  }
  if (mode == 4) f.scene.items.swap(cubes.items);
  state.counters["draw_calls"] = f.renderer.last_stats().draw_calls;
}
BENCHMARK(BM_RenderFrame100LitMeshesWithText)->Args({540, 960, 0})->Args({540, 960, 1})->Args({540, 960, 2})->Args({540, 960, 3})->Args({540, 960, 4})->Args({1080, 1920, 0})->Unit(benchmark::kMillisecond);

void BM_ReadBack1080x1920(benchmark::State& state) {
  Frame& f = frame();
  if (!f.ok) {
    state.SkipWithError("no headless GL");
    return;
  }
  auto target = kc::RenderTarget::create(1080, 1920);
  f.build_ui(1080, 1920);
  f.renderer.render(f.scene, std::span(&f.camera, 1), kc::RenderSurface::of(*target), &f.ui);
  for (auto _ : state) benchmark::DoNotOptimize(target->read_rgba_top_first());
}
BENCHMARK(BM_ReadBack1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace
