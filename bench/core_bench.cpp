// The engine core's costs: a frame of a busy scene, and loading a big one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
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
    // The loop never ends, so each mover keeps one routine alive for the whole run; the "routines"
    // counter reports these.
    for (;;) {
      co_await wait_frame();
      ++ticks;
      co_await wait_seconds(0.05);
    }
  }
};
// The scene text built by scene_of names this class and its "speed" field as strings, so a rename
// has to be made in both places.
KC_REFLECT(Bench_Mover) { c.field("speed", &Bench_Mover::speed).field("ticks", &Bench_Mover::ticks); }

// Each of the n root objects carries one mover and one plain child, so 1000 gives 2000 objects but
// 1000 behaviours.
std::string scene_of(int n) {
  std::ostringstream s;
  s << "{\"objects\":[";
  for (int i = 0; i < n; ++i) {
    if (i) s << ",";
    // Speeds cycle through 0 to 6: object 9 gets 2, while objects 0, 7, 14 and so on get 0 and run
    // update without turning.
    s << "{\"name\":\"O" << i << "\",\"position\":[" << i << ",0,0],\"children\":[{\"name\":\"C\"}],"
      << "\"components\":[{\"class\":\"Bench_Mover\",\"speed\":" << (i % 7) << "}]}";
  }
  s << "]}";
  return s.str();
}

// Returns the folder rather than the file, because scene_dirs takes folders and the scene is then
// asked for by its bare name.
std::filesystem::path write_scene(const std::string& text) {
  auto dir = std::filesystem::temp_directory_path() / "keycube-bench-scenes";
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before an
  // engine reads the file.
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
  // Untimed frames, so that start() and the routines' first steps stay out of the measurement.
  for (int i = 0; i < 10; ++i) e.frame();
  for (auto _ : state) e.frame();
  state.counters["routines"] = static_cast<double>(e.scene()->routines().count());
}
BENCHMARK(BM_FrameOf1000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_Load1000Objects(benchmark::State& state) {
  // Built once outside the loop: the timing covers building from text in memory, with neither text
  // generation nor file reading.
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
  // Only a failed load gives false; if the class, instance or op below isn't found, the press is
  // skipped and the frames still run.
  if (!e.load_scene_now("1", &err)) return false;
  e.frame();
  e.frame();
  if (auto* info = kc::Registry::instance().find("Touch_Ctrl"))
    if (auto* c = e.scene()->find_instance(*info))
      if (auto* op = info->op("Start_Btn")) op->call(*c, nullptr, e.scene());
  for (int i = 0; i < 300; ++i) e.frame();
  return true;
}

// The keyboard level: loading it, and one frame of its swarm without drawing.
void BM_LoadLevelScene(benchmark::State& state) {
  kc::EngineOptions o;
  kc::Engine e(o);
  kc::install_scene_builder(e);
  // One engine serves all iterations, so from the second on a load also replaces the scene before
  // it.
  for (auto _ : state) {
    std::string err;
    if (!e.load_scene_now("1", &err)) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

void BM_LevelSwarmFrame(benchmark::State& state) {
  kc::EngineOptions o;
  kc::Engine e(o);
  kc::install_scene_builder(e);
  std::string err;
  if (!start_swarm(e, err)) state.SkipWithError(err.c_str());  // past the intro: the keys swarm
  for (auto _ : state) e.frame();
  // Game seconds per real second, counting each frame as 1/60 s: 1000 frames in 0.5 s give 1000 /
  // 60 / 0.5, about 33.
  state.counters["x_real_time"] =
      benchmark::Counter(1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LevelSwarmFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same swarm drawn every frame at the window's size on the software renderer.
void BM_LevelSwarmDrawnFrame540x960(benchmark::State& state) {
  kc::EngineOptions o;
  o.screen_width = 540;
  o.screen_height = 960;
  // Makes the plain frame() calls in the timed loop draw without a request_draw() before each.
  o.draw_every_frame = true;
  kc::Engine e(o);
  kc::install_scene_builder(e);
  std::string err;
  kc::install_ui(e);
  kc::RenderModule* drawn = kc::install_render(e, true, &err);
  if (!drawn) {
    state.SkipWithError(err.c_str());
    return;
  }
  if (!start_swarm(e, err)) state.SkipWithError(err.c_str());
  for (auto _ : state) e.frame();
  // These figures describe the last drawn frame, not an average over the run.
  state.counters["draw_calls"] = drawn->last_stats().draw_calls;
  state.counters["instances"] = drawn->last_stats().instances;
  state.counters["cameras"] = drawn->last_stats().cameras;
}
BENCHMARK(BM_LevelSwarmDrawnFrame540x960)->Unit(benchmark::kMillisecond);

}  // namespace
