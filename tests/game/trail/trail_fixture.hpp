#pragma once
// The trail game on a small fixture course: an open field with one target
// ahead and a wall to the side, the real recorder, craft and trails, one
// physics step per frame.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/geometry/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/trail_game/hero_collide.hpp"
#include "game/trail_game/record_and_replay.hpp"
#include "game/trail_game/ship_ctrl.hpp"
#include "game/trail_game/trail_ctrl.hpp"
#include "tests/engine/core/engine_fixture.hpp"

namespace kc::test {

inline std::unique_ptr<Engine> make_trail_engine() {
  auto e = make_engine();
  e->set_frame_dt(0.02f);
  e->scene_dirs().push_back(std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes");
  return e;
}

struct TrailCourse {
  std::unique_ptr<Engine> e = make_trail_engine();
  Scene& s;
  game::Record_And_Replay& rec;

  explicit TrailCourse(const char* scene = "trail_course")
      : s(load(*e, scene)), rec(*s.find_instance<game::Record_And_Replay>()) {}

  static Scene& load(Engine& e, const char* name) {
    std::string err;
    EXPECT_TRUE(e.load_scene_now(name, &err)) << err;
    return *e.scene();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e->frame();
  }
  // Runs frames until the condition holds (at most `limit`); false if it never did.
  template <class F>
  bool until(F f, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (f()) return true;
      e->frame();
    }
    return f();
  }

  // A craft from the course's template, at a start point, announced as the new hero.
  Transform& spawn_hero(Vec3 at, float yaw = 0, Color colour = Color(1, 0.4, 0.3, 1)) {
    Object* h = s.spawn(*s.find("@Hero"), at, euler(0, yaw, 0));
    h->get_component<game::Ship_Ctrl>()->ship_color = colour;
    h->get_component<game::Hero_Collide>()->my_target_objs = {s.find("/Target")};
    return h->transform();
  }
  Transform* hero() const { return rec.hero_trans.get(); }
  game::Hero_Collide& collide(Transform& t) const { return *t.object().get_component<game::Hero_Collide>(); }
  game::Ship_Ctrl& ship(Transform& t) const { return *t.object().get_component<game::Ship_Ctrl>(); }
  game::Trail_Ctrl* trail(Transform& t) const { return collide(t).m_Trail_Ctrl.get(); }
  // Waits until the try of the announced hero runs.
  bool try_running() {
    return until([&] { return rec.start_react; }, 200);
  }
  bool idle() {
    return until([&] { return !rec.start_react && !rec.rewinding(); });
  }
};

// Every triangle of the trail's drawn mesh indexes a point it was given.
inline bool mesh_consistent(const game::Trail_Ctrl& t) {
  if (!t.mesh) return false;
  for (std::uint32_t i : t.mesh->indices)
    if (i >= t.mesh->positions.size()) return false;
  return t.mesh->normals.size() == t.mesh->positions.size() && t.mesh->uvs.size() == t.mesh->positions.size();
}

}  // namespace kc::test
