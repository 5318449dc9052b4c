// The painter's costs: the save after every stroke, a stroke segment per
// frame, and the 1080x1920 snapshot of the whole board.
#include <benchmark/benchmark.h>

#include "bench/libpng_reference.hpp"
#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/keyboard_game/painter/painter_ui.hpp"
#include "game/keyboard_game/painter/tex2d_lib.hpp"
#include "game/shared/face_image.hpp"

namespace {

using namespace kc;

struct PainterRun {
  Engine e;
  RenderModule* render = nullptr;
  explicit PainterRun(bool drawing) : e(options()) {
    install_scene_builder(e);
    install_ui(e);
    if (drawing) render = install_render(e, true);
    std::string err;
    e.load_scene_now("2", &err);
    for (int i = 0; i < 5; ++i) e.frame();
  }
  static EngineOptions options() {
    EngineOptions o;
    o.screen_width = 540;
    o.screen_height = 960;
    return o;
  }
  game::Tex2D_Lib* lib() { return e.scene()->find_instance<game::Tex2D_Lib>(); }
};

PngImage image_of(const Texture& t) {
  PngImage img;
  img.width = t.width();
  img.height = t.height();
  img.rgba = t.to_rgba_top_first();
  return img;
}

// The face at the size under test: the scene's own (0) or scaled to size
// (128: the size the stock faces used to be made at, for comparison).
std::shared_ptr<Texture> face_at(game::Tex2D_Lib& lib, int size) {
  if (size <= 0 || size == lib.map_tex_2d->width()) return lib.map_tex_2d;
  auto t = Texture::make(size, size, false);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t->set_pixel(x, y, to_color32(lib.map_tex_2d->sample_bilinear((x + 0.5f) / size, (y + 0.5f) / size)));
  return t;
}

// The save after a stroke, as the painter makes it.
void BM_FaceAutosave(benchmark::State& state) {
  PainterRun run(false);
  auto* lib = run.lib();
  if (!lib || !lib->map_tex_2d) return state.SkipWithError("no face");
  lib->map_tex_2d = face_at(*lib, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(lib->Auto_Save());
  state.counters["px"] = lib->map_tex_2d->width();
}
BENCHMARK(BM_FaceAutosave)->Arg(0)->Arg(128)->Unit(benchmark::kMicrosecond);

// The yardstick on the same picture: libpng's default encode alone, no file.
void BM_FaceLibpngDefaultEncode(benchmark::State& state) {
  PainterRun run(false);
  auto* lib = run.lib();
  if (!lib || !lib->map_tex_2d) return state.SkipWithError("no face");
  PngImage img = image_of(*face_at(*lib, static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(libpng_default_encode(img));
  state.counters["px"] = img.width;
}
BENCHMARK(BM_FaceLibpngDefaultEncode)->Arg(0)->Arg(128)->Unit(benchmark::kMicrosecond);

// Our encoder alone on the same picture, to tell encoding from the file's flushes.
void BM_FaceFastEncode(benchmark::State& state) {
  PainterRun run(false);
  auto* lib = run.lib();
  if (!lib || !lib->map_tex_2d) return state.SkipWithError("no face");
  PngImage img = image_of(*lib->map_tex_2d);
  for (auto _ : state) benchmark::DoNotOptimize(png_encode(img));
}
BENCHMARK(BM_FaceFastEncode)->Unit(benchmark::kMicrosecond);

// One frame of a finger moving across the face: the ray, the brush stamps
// that fill the gap since the last frame, and the rest of the frame.
void BM_StrokeSegmentFrame(benchmark::State& state) {
  PainterRun run(false);
  Vec2 centre(270, 480);
  run.e.input().feed_touch(0, TouchPhase::Began, centre);
  run.e.frame();
  float t = 0;
  for (auto _ : state) {
    t += 0.05f;
    run.e.input().feed_touch(0, TouchPhase::Moved, centre + Vec2(std::sin(t) * 120, std::cos(t * 0.7f) * 120));
    run.e.frame();
  }
}
BENCHMARK(BM_StrokeSegmentFrame)->Unit(benchmark::kMicrosecond);

// The board snapshot: a 1080x1920 render into a target, read back, encoded and written.
void BM_BoardSnapshot(benchmark::State& state) {
  PainterRun run(true);
  if (!run.render) return state.SkipWithError("no headless drawing");
  auto* ui = run.e.scene()->find_instance<game::Painter_UI>();
  Camera* cam = ui ? ui->snap_cam.get() : nullptr;
  if (!cam) return state.SkipWithError("no snapshot camera");
  for (auto _ : state) {
    auto target = Texture::make(game::Painter_UI::kSnapWidth, game::Painter_UI::kSnapHeight, false);
    cam->target_texture = target;
    cam->set_enabled(true);
    cam->object().set_active(true);
    run.e.request_draw();
    run.e.frame();
    cam->set_enabled(false);
    cam->target_texture.reset();
    benchmark::DoNotOptimize(game::write_png_texture("keyboard", *target));
  }
}
BENCHMARK(BM_BoardSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
