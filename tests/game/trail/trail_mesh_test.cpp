// Trails grow rings on their own phase, keep their collider one band behind
// the head, are cut back exactly while time is wound back and start afresh
// at step 0.
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "tests/game/trail/trail_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

TEST(TrailMesh, StartsAsTwoRingsAtOnePlace) {
  TrailCourse c;
  Transform& h = c.spawn_hero(Vec3(0, 5, 0));
  ASSERT_TRUE(c.until([&] { return c.trail(h) && c.trail(h)->started(); }, 10));
  Trail_Ctrl& t = *c.trail(h);
  EXPECT_EQ(t.tube_vertices_Length, 16);
  EXPECT_EQ(t.new_trig.size(), 24u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(t.new_verts[size_t(k)], t.new_verts[size_t(k + 8)]) << "node " << k;
  EXPECT_TRUE(mesh_consistent(t));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(t.new_verts[size_t(k)], h.child(k)->position());
}

}  // namespace
