// The light platformer's scene "lit0": how fast it simulates headless with
// monsters about, how long a drawn frame takes at 540 x 960 (finished, read
// back), and its first load. Run with LP_NUM_THREADS=2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_target.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/robot_shot.hpp"
#include "game/platformer/core/small_mons.hpp"

namespace {

std::unique_ptr<kc::Engine> make(int w, int h) {
  kc::EngineOptions o;
  o.screen_width = w;
  o.screen_height = h;
  auto e = std::make_unique<kc::Engine>(o);
  kc::install_scene_builder(*e);
  kc::install_ui(*e);
  return e;
}

// Keeps `n` monsters chasing the robot, as a boss fight does; the robot
// stands on a platform beside the monster nest, its light topped up.
void keep_monsters(kc::Scene& s, int n) {
  auto* gun = s.find_instance<kc::game::Robot_Shot>();
  auto* robot = s.find_instance<kc::game::Robot_Ctrl>();
  if (!gun || !robot) return;
  robot->health_num = 30;
  const kc::Object* tmpl = s.find("@Mons");
  for (int i = gun->exist_mons_count; i < n && tmpl; ++i) {
    const kc::Vec3 at = robot->transform().position() + kc::Vec3(float(i % 4) * 3 - 4.5f, 4, 14 + float(i));
    kc::Object* m = s.spawn(*tmpl, at, kc::identity_quat());
    auto* sm = m->get_component<kc::game::Small_Mons>();
    sm->aim_trans = &robot->transform();
    sm->speed = 3;
  }
}

void BM_Lit0HeadlessWithMonsters(benchmark::State& state) {
  auto e = make(1080, 1920);
  std::string error;
  if (!e->load_scene_now("lit0", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) e->frame();
  const int per_iteration = 60;  // one second of game time
  long frames = 0;
  for (auto _ : state) {
    keep_monsters(*e->scene(), static_cast<int>(state.range(0)));
    for (int i = 0; i < per_iteration; ++i) e->frame();
    frames += per_iteration;
  }
  // Game seconds simulated per real second.
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
  state.counters["monsters"] = e->scene()->find_instance<kc::game::Robot_Shot>()->exist_mons_count;
}
BENCHMARK(BM_Lit0HeadlessWithMonsters)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_Lit0DrawnFrame(benchmark::State& state) {
  auto e = make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string error;
  kc::RenderModule* render = kc::install_render(*e, true, &error);
  if (!render) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!e->load_scene_now("lit0", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Past the opening light-up, with the full view and a few monsters.
  for (int i = 0; i < 120; ++i) e->frame();
  e->scene()->find_instance<kc::game::Robot_Ctrl>()->Power_Increace(0);
  for (int i = 0; i < 300; ++i) e->frame();
  keep_monsters(*e->scene(), 4);
  for (auto _ : state) {
    e->request_draw();
    e->frame();
    // Reading a pixel back waits for the frame to be finished.
    benchmark::DoNotOptimize(render->offscreen()->read_pixels(0, 0, 1, 1));
  }
  state.counters["draw_calls"] = render->last_stats().draw_calls;
}
BENCHMARK(BM_Lit0DrawnFrame)->Args({540, 960})->Unit(benchmark::kMillisecond);

void BM_Lit0FirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = make(1080, 1920);
    state.ResumeTiming();
    std::string error;
    if (!e->load_scene_now("lit0", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Lit0FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

namespace {

// The very first load in a process, with every cache (meshes, pictures,
// fonts) still empty; meaningful when run alone:
// keycube_bench --benchmark_filter=Lit0ColdLoad
void BM_Lit0ColdLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = make(1080, 1920);
    state.ResumeTiming();
    std::string error;
    if (!e->load_scene_now("lit0", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_Lit0ColdLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
