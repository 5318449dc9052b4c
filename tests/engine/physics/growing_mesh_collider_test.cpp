// A growing mesh collider in a running scene: what is appended or cut back
// reaches the world at the next step, and bodies meet exactly what is there.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/core/engine_fixture.hpp"
#include "tests/engine/physics/physics_probes.hpp"

namespace kc::test {
namespace {

// A wall of two triangles across x = at, spanning y and z from -2 to 2.
std::vector<Vec3> wall(float at) {
  return {{at, -2, -2}, {at, 2, -2}, {at, 2, 2}, {at, -2, -2}, {at, 2, 2}, {at, -2, 2}};
}

struct Trail {
  std::unique_ptr<Engine> e = [] {
    auto x = make_engine();
    x->set_frame_dt(0.02f);
    return x;
  }();
  Scene& s = load_text(*e, R"({"fixed_dt": 0.02, "objects": [
    {"name": "Trail", "components": [{"class": "GrowingMeshCollider"}]},
    {"name": "Probe", "position": [0, 0, 0], "components": [
      {"class": "Rigidbody", "use_gravity": false},
      {"class": "SphereCollider", "radius": 0.25, "is_trigger": true},
      {"class": "Contact_Log", "label": "probe"}]}]})");
  GrowingMeshCollider& mesh = *s.find("/Trail")->get_component<GrowingMeshCollider>();
  Transform& probe = s.find("/Probe")->transform();
  int world_triangles() {
    PhysicsScene& ps = *s.find_service<PhysicsScene>();
    int n = 0;
    for (ColliderId id = 1; id < 64; ++id)
      if (ps.world().has_collider(id) && ps.world().collider_body(id) == s.find("/Trail")->id())
        n += ps.world().mesh_triangle_count(id);
    return n;
  }
  bool touches_at(float x) {
    contact_log().clear();
    probe.set_position(Vec3(x, 0, 0));
    e->frame();
    e->frame();
    for (const std::string& l : contact_log())
      if (l == "probe:trigger_enter:Trail" || l == "probe:trigger_stay:Trail") return true;
    return false;
  }
};

TEST(GrowingMeshCollider, AppendsAndCutsBackReachTheWorldAtTheNextStep) {
  Trail t;
  EXPECT_FALSE(t.touches_at(1));
  const auto w1 = wall(1), w3 = wall(3);
  t.mesh.append(w1);
  t.mesh.append(w3);
  EXPECT_EQ(t.mesh.triangle_count(), 4);
  EXPECT_TRUE(t.touches_at(1));
  EXPECT_TRUE(t.touches_at(3));
  EXPECT_EQ(t.world_triangles(), 4);
  // Cut back to the first wall, then grow a different one: the world holds
  // the first wall and the new one, never the old end.
  t.mesh.truncate(2);
  const auto w5 = wall(5);
  t.mesh.append(w5);
  EXPECT_FALSE(t.touches_at(3));
  EXPECT_TRUE(t.touches_at(5));
  EXPECT_TRUE(t.touches_at(1));
  EXPECT_EQ(t.world_triangles(), 4);
  t.mesh.clear();
  EXPECT_FALSE(t.touches_at(1));
  EXPECT_EQ(t.world_triangles(), 0);
}

TEST(GrowingMeshCollider, ManyChunksGrowAndShrinkToTheSameCount) {
  Trail t;
  // Past several of the world's chunks, a band at a time.
  for (int i = 0; i < 700; ++i) {
    const auto w = wall(10.0f + float(i) * 0.01f);
    t.mesh.append(w);
    if (i % 50 == 0) t.e->frame();
  }
  t.e->frame();
  EXPECT_EQ(t.world_triangles(), 1400);
  t.mesh.truncate(300);
  const auto w = wall(1);
  t.mesh.append(w);  // corners short of a whole triangle are left out
  const auto w2 = wall(2);
  const std::vector<Vec3> partial(w2.begin(), w2.begin() + 4);
  t.mesh.append(partial);
  t.e->frame();
  EXPECT_EQ(t.mesh.triangle_count(), 303);
  EXPECT_EQ(t.world_triangles(), 303);
  EXPECT_TRUE(t.touches_at(1));
}

}  // namespace
}  // namespace kc::test
