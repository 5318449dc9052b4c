// The light platformer's three boss fights: how fast "lit0" simulates
// headless while each fight runs (game seconds per real second), and how
// long a drawn 540 x 960 frame takes during it (finished, read back).
// Run with LP_NUM_THREADS=2.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_target.hpp"
#include "game/platformer/bosses/boss0_ctrl.hpp"
#include "game/platformer/bosses/boss1_ctrl.hpp"
#include "game/platformer/bosses/boss2_ctrl.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace {

std::unique_ptr<kc::Engine> make(int w, int h, bool draw, std::string& error) {
  kc::EngineOptions o;
  o.screen_width = w;
  o.screen_height = h;
  auto e = std::make_unique<kc::Engine>(o);  // a fresh temporary data folder
  kc::install_scene_builder(*e);
  kc::install_ui(*e);
  if (draw && !kc::install_render(*e, true, &error)) return nullptr;
  if (!e->load_scene_now("lit0", &error)) return nullptr;
  for (int i = 0; i < 120; ++i) e->frame();
  return e;
}

// Sets the robot down in the boss's area and starts the fight there.
void start_fight(kc::Engine& e, int boss) {
  kc::Scene& s = *e.scene();
  auto* robot = s.find_instance<kc::game::Robot_Ctrl>();
  const char* where[] = {"/Boss0/B0_Start", "/Boss1/B1_Close", "/Boss2/B2_Entry"};
  if (kc::Object* p = s.find(where[boss])) {
    robot->rig->set_velocity(kc::Vec3(0));
    robot->rig->move_position(p->transform().position() + kc::Vec3(0, 1.2f, 0));
  }
  for (int i = 0; i < 60; ++i) e.frame();
  if (boss == 0) s.find_instance<kc::game::Boss0_Ctrl>()->Start_Action();
  if (boss == 1) s.find_instance<kc::game::Boss1_Ctrl>()->Start_Action();
  if (boss == 2) s.find_instance<kc::game::Boss2_Ctrl>()->Start_Action(0);
  for (int i = 0; i < 8 * 60; ++i) e.frame();  // past the entrance, monsters out
}

void keep_alive(kc::Engine& e) {
  if (auto* robot = e.scene()->find_instance<kc::game::Robot_Ctrl>()) robot->health_num = 30;
}

void BM_Lit0BossFightHeadless(benchmark::State& state) {
  std::string error;
  auto e = make(1080, 1920, false, error);
  if (!e) {
    state.SkipWithError(error.c_str());
    return;
  }
  start_fight(*e, static_cast<int>(state.range(0)));
  long frames = 0;
  for (auto _ : state) {
    keep_alive(*e);
    for (int i = 0; i < 60; ++i) e->frame();
    frames += 60;
  }
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Lit0BossFightHeadless)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Lit0BossFightDrawnFrame(benchmark::State& state) {
  std::string error;
  auto e = make(540, 960, true, error);
  if (!e) {
    state.SkipWithError(error.c_str());
    return;
  }
  kc::RenderModule* render = e->module<kc::RenderModule>();
  start_fight(*e, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    keep_alive(*e);
    e->request_draw();
    e->frame();
    benchmark::DoNotOptimize(render->offscreen()->read_pixels(0, 0, 1, 1));
  }
  state.counters["draw_calls"] = render->last_stats().draw_calls;
}
BENCHMARK(BM_Lit0BossFightDrawnFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
