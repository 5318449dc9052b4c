// The trail game's costs: record memory per hero and step, the cost of a
// ring at a long trail against a short one, replaying fifteen craft with long
// trails headless, and a drawn frame of the course with fifteen trails.
// Run with LP_NUM_THREADS=2 to match the target machine's llvmpipe set-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "keycube/build_paths.hpp"
#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/trail_game/hero_collide.hpp"
#include "game/trail_game/record_and_replay.hpp"
#include "game/trail_game/ship_ctrl.hpp"
#include "game/trail_game/trail_ctrl.hpp"

namespace {

using namespace kc;
using namespace kc::game;

std::unique_ptr<Engine> trail_engine(int w = 1920, int h = 1080) {
  EngineOptions o;
  o.frame_dt = 0.02f;
  o.screen_width = w;
  o.screen_height = h;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes",
                  std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  auto e = std::make_unique<Engine>(o);
  install_scene_builder(*e);
  install_ui(*e);
  return e;
}

// A rising helix, one per craft, far enough from the others and from itself
// (4 units a turn) that no craft meets a trail.
struct Helix {
  Vec3 centre;
  float radius = 16;
  Vec3 at(float u) const {
    const float a = u / radius;
    return centre + Vec3(std::cos(a) * radius, a / 6.2832f * 4.0f, std::sin(a) * radius);
  }
  Quat facing(float u) const { return look_rotation(at(u + 0.05f) - at(u)); }
};

// A craft on its helix with a trail grown to `rings` rings (8 triangles each)
// and, for a pre-hero, a record that continues the helix for `steps` steps.
Transform* add_craft(Scene& s, Record_And_Replay& rec, const Helix& path, int rings, int steps, int phase,
                     bool pre_hero) {
  Object* hero = s.spawn(*s.find("@Hero"), path.at(0), path.facing(0));
  hero->get_component<Ship_Ctrl>()->has_Record_And_Replay = false;
  Object* trail = s.spawn(*s.find("@Trail"), &rec.trail_collect_trans->object());
  auto* t = trail->get_component<Trail_Ctrl>();
  t->m_Record_And_Replay = &rec;
  t->trail_type_num = phase;
  for (int i = 0; i < 8; ++i) t->circle_node_trans[size_t(i)] = hero->transform().child(i);
  hero->get_component<Hero_Collide>()->m_Trail_Ctrl = t;
  rec.trail_obj_list.push_back(&trail->transform());
  s.engine().frame();  // the trail starts: two rings at the craft
  const float ring_length = 1.5f;
  for (int r = 1;; ++r) {
    if (int(t->new_trig.size()) / 3 >= rings * 8) break;
    hero->transform().set_position_and_rotation(path.at(float(r) * ring_length), path.facing(float(r) * ring_length));
    t->New_Mesh();
    if (r % 2 == 0) t->refresh_collider();
  }
  const float u0 = float(t->tube_vertices_Length / 8) * ring_length;
  hero->transform().set_position_and_rotation(path.at(u0), path.facing(u0));
  if (pre_hero) {
    rec.hero_trans_list.push_back(&hero->transform());
    const int block = rec.max_step_num * int(rec.hero_trans_list.size());
    for (int k = 0; k < steps; ++k) {
      const float u = u0 + float(k) * 0.1f;
      rec.hero_pos_dic.insert(block + k, path.at(u));
      rec.hero_rot_dic.insert(block + k, path.facing(u));
      rec.hero_scal_dic.insert(block + k, Vec3(1));
    }
    rec.total_hero_num = int(rec.hero_trans_list.size());
  }
  return &hero->transform();
}

// A current hero announced on a straight path far from everything else.
Transform* add_current(Scene& s, Record_And_Replay& rec, Vec3 at, Quat facing = Quat(1, 0, 0, 0)) {
  Object* hero = s.spawn(*s.find("@Hero"), at, facing);
  hero->get_component<Ship_Ctrl>()->has_Record_And_Replay = true;
  for (int i = 0; i < 10 && !rec.start_react; ++i) s.engine().frame();
  return &hero->transform();
}

void BM_TrailRecordBytesPerHeroStep(benchmark::State& state) {
  const int steps = int(state.range(0));
  double bytes_per_step = 0;
  for (auto _ : state) {
    auto e = trail_engine();
    std::string err;
    if (!e->load_scene_now("trail_course", &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    auto& rec = *e->scene()->find_instance<Record_And_Replay>();
    // Away from the course: nothing ends the try before its last step.
    add_current(*e->scene(), rec, Vec3(0, 5, -300), euler(0, 180, 0));
    while (rec.start_react && rec.do_step < steps) e->frame();
    if (rec.do_step < steps) {
      state.SkipWithError("the try ended early");
      return;
    }
    const size_t bytes = rec.now_hero_pos_dic.bytes() + rec.now_hero_rot_dic.bytes() + rec.now_hero_scal_dic.bytes();
    bytes_per_step = double(bytes) / double(rec.now_hero_pos_dic.size());
  }
  state.counters["bytes_per_hero_step"] = bytes_per_step;
  // The reference: a position, a rotation and a scale as plain floats.
  state.counters["ratio_to_raw_pose"] = bytes_per_step / double(sizeof(Vec3) + sizeof(Quat) + sizeof(Vec3));
}
BENCHMARK(BM_TrailRecordBytesPerHeroStep)->Arg(3000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Thirty physics steps of a current hero whose trail already holds `tris`
// triangles: two rings, one collider refresh and 28 end-ring moves.
void BM_TrailRingAtLength(benchmark::State& state) {
  const int tris = int(state.range(0));
  auto e = trail_engine();
  std::string err;
  if (!e->load_scene_now("trail_course", &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  Scene& s = *e->scene();
  auto& rec = *s.find_instance<Record_And_Replay>();
  Transform* hero = add_current(s, rec, Vec3(0, 40, -300));
  Trail_Ctrl* t = s.find_instance<Record_And_Replay>()->trail_of(hero);
  if (!t) {
    state.SkipWithError("no trail");
    return;
  }
  // Grown along a helix behind the hero to the wanted length.
  Helix path{hero->position() + Vec3(-16, -60, 0)};
  const Vec3 keep = hero->position();
  const Quat keep_rot = hero->rotation();
  for (int r = 1; int(t->new_trig.size()) / 3 < tris; ++r) {
    hero->set_position_and_rotation(path.at(float(r) * 1.5f), path.facing(float(r) * 1.5f));
    t->New_Mesh();
    if (r % 2 == 0) t->refresh_collider();
  }
  hero->set_position_and_rotation(keep, keep_rot);
  e->frame();
  for (auto _ : state)
    for (int i = 0; i < 30; ++i) e->frame();
  state.counters["triangles"] = double(t->new_trig.size() / 3);
  state.counters["per_ring_us"] =
      benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrailRingAtLength)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Fifteen replayed craft, each with a trail of 100k triangles, beside a
// current hero, headless: game seconds per real second.
void BM_TrailReplay15HeroesLongTrails(benchmark::State& state) {
  const int tris = int(state.range(0));
  auto e = trail_engine();
  std::string err;
  if (!e->load_scene_now("trail_course", &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  Scene& s = *e->scene();
  auto& rec = *s.find_instance<Record_And_Replay>();
  e->frame();
  for (int k = 0; k < 15; ++k) {
    const Helix h{Vec3(float(k % 5) * 60 + 100, 10 + float(k / 5) * 900, float(k / 5) * 60)};
    add_craft(s, rec, h, tris / 8, 20000, (k + 1) % 15, true);
  }
  add_current(s, rec, Vec3(-200, 5, -300));
  for (auto _ : state) e->frame();
  const double steps = double(state.iterations());
  state.counters["times_real_time"] =
      benchmark::Counter(steps * 0.02, benchmark::Counter::kIsRate);
  int frozen = 0;
  for (auto& h : rec.hero_trans_list)
    if (Record_And_Replay::collide_of(h.get())->is_hit_sth) ++frozen;
  state.counters["crashed_or_done"] = frozen;
}
BENCHMARK(BM_TrailReplay15HeroesLongTrails)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3);

// A drawn frame of the course at 960x540 with fifteen replayed craft whose
// trails span a minute and a half of flight each, finished (read back).
void BM_TrailCourseFrame15Trails(benchmark::State& state) {
  auto e = trail_engine(960, 540);
  std::string error;
  RenderModule* render = install_render(*e, true, &error);
  if (!render) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!e->load_scene_now("trail1", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Scene& s = *e->scene();
  auto& rec = *s.find_instance<Record_And_Replay>();
  for (int i = 0; i < 5; ++i) e->frame();
  for (int k = 0; k < 15; ++k) {
    const Helix h{Vec3(float(k % 5) * 14 - 28, 10 + float(k / 5) * 3, float(k / 5) * 14 + 50), 6};
    add_craft(s, rec, h, int(state.range(0)) / 8, 4000, (k + 1) % 15, true);
  }
  for (int i = 0; i < 120; ++i) e->frame();
  for (auto _ : state) {
    e->request_draw();
    e->frame();
    benchmark::DoNotOptimize(render->offscreen()->read_pixels(0, 0, 1, 1));
  }
  state.counters["draw_calls"] = render->last_stats().draw_calls;
  int tris = 0;
  for (auto& t : rec.trail_obj_list)
    if (t) tris += int(t->object().get_component<Trail_Ctrl>()->new_trig.size() / 3);
  state.counters["trail_triangles"] = tris;
}
// Arg 0 is the reference: the same course with fifteen craft and no trail grown.
BENCHMARK(BM_TrailCourseFrame15Trails)->Arg(0)->Arg(2400)->Unit(benchmark::kMillisecond);

}  // namespace
