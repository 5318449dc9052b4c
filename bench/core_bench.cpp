// The engine core's costs: a frame of a busy scene, and loading a big one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/geometry/mesh_assets.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/render_module.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

using namespace kc;

// A behaviour that does a little per-frame work and keeps a routine running.
class Bench_Mover : public Behaviour {
 public:
  float speed = 1.0f;
  int ticks = 0;
  void start() override { start_routine(Tick()); }
  void update() override { transform().rotate(kUp, speed * dt(), Space::Self); }
  Routine Tick() {
    for (;;) {
      co_await wait_frame();
      ++ticks;
      co_await wait_seconds(0.05);
    }
  }
};
KC_REFLECT(Bench_Mover) { c.field("speed", &Bench_Mover::speed).field("ticks", &Bench_Mover::ticks); }

std::string scene_of(int n) {
  std::ostringstream s;
  s << "{\"objects\":[";
  for (int i = 0; i < n; ++i) {
    if (i) s << ",";
    s << "{\"name\":\"O" << i << "\",\"position\":[" << i << ",0,0],\"children\":[{\"name\":\"C\"}],"
      << "\"components\":[{\"class\":\"Bench_Mover\",\"speed\":" << (i % 7) << "}]}";
  }
  s << "]}";
  return s.str();
}

std::filesystem::path write_scene(const std::string& text) {
  auto dir = std::filesystem::temp_directory_path() / "keycube-bench-scenes";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bench1000.json") << text;
  return dir;
}

void BM_FrameOf1000Behaviours(benchmark::State& state) {
  auto dir = write_scene(scene_of(1000));
  EngineOptions o;
  o.scene_dirs = {dir};
  Engine e(o);
  install_scene_builder(e);
  std::string err;
  if (!e.load_scene_now("bench1000", &err)) state.SkipWithError(err.c_str());
  for (int i = 0; i < 10; ++i) e.frame();
  for (auto _ : state) e.frame();
  state.counters["routines"] = static_cast<double>(e.scene()->routines().count());
}
BENCHMARK(BM_FrameOf1000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_Load1000Objects(benchmark::State& state) {
  std::string text = scene_of(1000);
  EngineOptions o;
  Engine e(o);
  for (auto _ : state) {
    std::string err;
    auto s = build_scene_from_text(e, text, "bench1000.json", "bench1000", &err);
    if (!s) state.SkipWithError(err.c_str());
    s->activate_loaded();
    benchmark::DoNotOptimize(s.get());
  }
}
BENCHMARK(BM_Load1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Loads the level, presses its start button and runs past the intro, so the keys swarm.
bool start_swarm(kc::Engine& e, std::string& err) {
  if (!e.load_scene_now("1", &err)) return false;
  e.frame();
  e.frame();
  if (auto* info = kc::Registry::instance().find("Touch_Ctrl"))
    if (auto* c = e.scene()->find_instance(*info))
      if (auto* op = info->op("Start_Btn")) op->call(*c, nullptr, e.scene());
  for (int i = 0; i < 300; ++i) e.frame();
  return true;
}

// The keyboard level: loading it again into a warm process (pictures and
// meshes already cached)...
void BM_LoadLevelSceneWarm(benchmark::State& state) {
  kc::EngineOptions o;
  kc::Engine e(o);
  kc::install_scene_builder(e);
  std::string err;
  if (!e.load_scene_now("1", &err)) return state.SkipWithError(err.c_str());
  for (auto _ : state) {
    if (!e.load_scene_now("1", &err)) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_LoadLevelSceneWarm)->Unit(benchmark::kMillisecond);

// ...and as the first load of a process: a fresh engine and empty asset
// caches for every sample, so every picture is read and every mesh built.
void BM_LoadLevelSceneFirst(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    kc::forget_texture_assets();
    kc::forget_mesh_assets();
    {
      kc::Engine e{kc::EngineOptions{}};
      kc::install_scene_builder(e);
      std::string err;
      state.ResumeTiming();
      const bool ok = e.load_scene_now("1", &err);
      state.PauseTiming();
      if (!ok) state.SkipWithError(err.c_str());
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevelSceneFirst)->Unit(benchmark::kMillisecond);

void BM_LevelSwarmFrame(benchmark::State& state) {
  kc::EngineOptions o;
  kc::Engine e(o);
  kc::install_scene_builder(e);
  std::string err;
  if (!start_swarm(e, err)) state.SkipWithError(err.c_str());  // past the intro: the keys swarm
  for (auto _ : state) e.frame();
  state.counters["x_real_time"] =
      benchmark::Counter(1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LevelSwarmFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A drawn frame at the window's size on the software renderer, timed
// finished (the drawing layer ends a headless frame as a swap would).
struct DrawnRun {
  kc::Engine e;
  kc::RenderModule* drawn = nullptr;
  std::string err;
  DrawnRun() : e(options()) {
    kc::install_scene_builder(e);
    kc::install_ui(e);
    drawn = kc::install_render(e, true, &err);
  }
  static kc::EngineOptions options() {
    kc::EngineOptions o;
    o.screen_width = 540;
    o.screen_height = 960;
    o.draw_every_frame = true;
    return o;
  }
  void report(benchmark::State& state) const {
    state.counters["draw_calls"] = drawn->last_stats().draw_calls;
    state.counters["instances"] = drawn->last_stats().instances;
    state.counters["coarse"] = drawn->last_stats().coarse;
    state.counters["cameras"] = drawn->last_stats().cameras;
  }
};

// The level during its swarm.
void BM_LevelSwarmDrawnFrame540x960(benchmark::State& state) {
  DrawnRun run;
  if (!run.drawn) return state.SkipWithError(run.err.c_str());
  if (!start_swarm(run.e, run.err)) return state.SkipWithError(run.err.c_str());
  for (auto _ : state) run.e.frame();
  run.report(state);
}
BENCHMARK(BM_LevelSwarmDrawnFrame540x960)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The yardstick for the drawn frames: a scene of one camera clearing the
// screen, drawn and finished the same way. On a shared machine a drawn
// frame's time swings with the load; its ratio to this one much less.
void BM_EmptyDrawnFrame540x960(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "keycube-bench-scenes";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bench_empty.json")
      << R"({"objects":[{"name":"Cam","components":[{"class":"Camera","background":[0.2,0.3,0.4,1]}]}]})";
  kc::EngineOptions o = DrawnRun::options();
  o.scene_dirs = {dir};
  kc::Engine e(o);
  kc::install_scene_builder(e);
  kc::install_ui(e);
  std::string err;
  kc::RenderModule* drawn = kc::install_render(e, true, &err);
  if (!drawn) return state.SkipWithError(err.c_str());
  if (!e.load_scene_now("bench_empty", &err)) return state.SkipWithError(err.c_str());
  for (int i = 0; i < 10; ++i) e.frame();
  for (auto _ : state) e.frame();
}
BENCHMARK(BM_EmptyDrawnFrame540x960)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The other scenes a player spends time in, a second after they open.
void BM_SceneDrawnFrame540x960(benchmark::State& state, const char* scene) {
  DrawnRun run;
  if (!run.drawn) return state.SkipWithError(run.err.c_str());
  if (!run.e.load_scene_now(scene, &run.err)) return state.SkipWithError(run.err.c_str());
  for (int i = 0; i < 60; ++i) run.e.frame();
  for (auto _ : state) run.e.frame();
  run.report(state);
}
BENCHMARK_CAPTURE(BM_SceneDrawnFrame540x960, hub_0, "0")->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDrawnFrame540x960, painter_2, "2")->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneDrawnFrame540x960, bugs_bugss, "bugss")->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
