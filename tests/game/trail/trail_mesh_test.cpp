// Trails grow rings on their own phase, keep their collider on the mesh at
// every refresh, are cut back exactly while time is wound back and start
// afresh at step 0.
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/ui/ui_elements.hpp"
#include "tests/game/trail/trail_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// The phase the next trail gets, set the way the recorder counts them.
void next_phase(Record_And_Replay& rec, int phase) { rec.trail_type_num = (phase + 14) % 15; }

TEST(TrailMesh, StartsAsTwoRingsAtOnePlace) {
  TrailCourse c;
  Transform& h = c.spawn_hero(Vec3(0, 5, 0));
  ASSERT_TRUE(c.until([&] { return c.trail(h) && c.trail(h)->started(); }, 10));
  Trail_Ctrl& t = *c.trail(h);
  EXPECT_EQ(t.tube_vertices_Length, 16);
  EXPECT_EQ(t.new_trig.size(), 24u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(t.new_verts[size_t(k)], t.new_verts[size_t(k + 8)]) << "node " << k;
    EXPECT_EQ(t.new_verts[size_t(k)], h.child(k)->position()) << "node " << k;
  }
  EXPECT_TRUE(mesh_consistent(t));
  EXPECT_EQ(t.collider_triangles(), 0);
}

struct PhaseCase {
  const char* name;
  int phase;
  std::vector<int> rings;      // the first steps a ring is added on
  std::vector<int> refreshes;  // the first steps the collider takes the mesh
};

class TrailPhases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(TrailPhases, RingsAndColliderRefreshesFallOnTheTrailsOwnSteps) {
  const PhaseCase& pc = GetParam();
  TrailCourse c;
  next_phase(c.rec, pc.phase);
  Transform& h = c.spawn_hero(Vec3(0, 5, -5));
  ASSERT_TRUE(c.try_running());
  Trail_Ctrl& t = *c.trail(h);
  ASSERT_EQ(t.trail_type_num, pc.phase);
  EXPECT_EQ(t.frame_fix_factor, pc.phase == 0 ? 2 : 3);
  auto& col = *t.object().get_component<GrowingMeshCollider>();
  std::vector<int> rings, refreshes;
  int length = t.tube_vertices_Length, done = t.collider_refreshes();
  while (c.rec.do_step < 100) {
    c.frames(1);
    const int step = c.rec.do_step - 1;  // the step this frame's physics step stood for
    if (t.tube_vertices_Length != length) rings.push_back(step);
    if (t.collider_refreshes() != done) {
      refreshes.push_back(step);
      // A refresh hands the collider exactly the mesh's triangles.
      ASSERT_EQ(col.triangle_count() * 3, int(t.new_trig.size()));
      for (size_t i = 0; i < t.new_trig.size(); ++i)
        ASSERT_EQ(col.corners()[i], t.new_verts[size_t(t.new_trig[i])]) << "corner " << i;
    }
    length = t.tube_vertices_Length;
    done = t.collider_refreshes();
    ASSERT_TRUE(mesh_consistent(t));
  }
  rings.resize(pc.rings.size());
  refreshes.resize(pc.refreshes.size());
  EXPECT_EQ(rings, pc.rings);
  EXPECT_EQ(refreshes, pc.refreshes);
}

INSTANTIATE_TEST_SUITE_P(Trail, TrailPhases,
                         ::testing::Values(PhaseCase{"phase_1", 1, {1, 16, 31, 46}, {31, 61, 91}},
                                           PhaseCase{"phase_0", 0, {0, 15, 30, 45}, {30, 60, 90}},
                                           PhaseCase{"phase_3", 3, {3, 18, 33, 48}, {33, 63, 93}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Winds a hero's trail by hand: the recorder stopped, the shown step set.
struct WoundTrail {
  TrailCourse c;
  Transform& h = c.spawn_hero(Vec3(0, 5, -5));
  Trail_Ctrl* t = nullptr;
  WoundTrail() {
    EXPECT_TRUE(c.try_running());
    t = c.trail(h);
    while (c.rec.do_step < 100) c.frames(1);
    c.rec.start_react = false;
    c.ship(h).start_act = false;
    t->End_Trail_Mesh();
  }
  void show(int step) {
    c.rec.do_step = step;
    c.frames(1);
  }
};

TEST(TrailMesh, RewindBeyondTheStoredTrailShowsItWholeOnceThenWaits) {
  WoundTrail w;
  Trail_Ctrl& t = *w.t;
  const int length = t.tube_vertices_Length;
  w.h.set_position(Vec3(30, 5, 30));  // wherever the hero was taken meanwhile
  w.show(400);
  EXPECT_TRUE(t.already_over_trail_length);
  EXPECT_EQ(w.h.position(), t.hero_trans_pos_rem);
  EXPECT_EQ(t.mesh->positions.size(), size_t(length));
  EXPECT_EQ(t.mesh->indices.size(), t.new_trig.size());
  const auto version = t.mesh->version();
  w.h.set_position(Vec3(-30, 5, 30));
  w.show(500);
  EXPECT_EQ(t.mesh->version(), version);
  EXPECT_EQ(w.h.position(), Vec3(-30, 5, 30));
  // Back inside the trail: cut back to the step shown, its end on the hero.
  w.show(40);
  EXPECT_FALSE(t.already_over_trail_length);
  EXPECT_EQ(t.step, (3 + (40 - 1) / 15) * 8);
  EXPECT_EQ(t.mesh->positions.size(), size_t(t.step + 8));
  EXPECT_EQ(t.mesh->indices.size(), size_t(3 * t.step));
  EXPECT_TRUE(mesh_consistent(t));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(t.mesh->positions[size_t(t.step + k)], w.h.child(k)->position());
}

TEST(TrailMesh, WindingBackToStepZeroEmptiesAndRestartsAtTheHero) {
  WoundTrail w;
  Trail_Ctrl& t = *w.t;
  w.show(50);
  ASSERT_GT(t.collider_triangles(), 0);
  w.h.set_position(Vec3(0, 5, -5));
  w.show(0);
  EXPECT_TRUE(t.is_finish_Back_Act);
  EXPECT_EQ(t.tube_vertices_Length, 16);
  EXPECT_EQ(t.collider_triangles(), 0);
  EXPECT_EQ(t.object().get_component<GrowingMeshCollider>()->triangle_count(), 0);
  EXPECT_EQ(t.step, 0);
  EXPECT_TRUE(t.temp_verts.empty());
  for (int k = 0; k < 16; ++k) EXPECT_EQ(t.new_verts[size_t(k)], w.h.child(k % 8)->position());
  EXPECT_TRUE(mesh_consistent(t));
}

// A phase-0 trail wound back once, then a try too short for a ring: every
// hand-over to the mesh stays within its points, which are this try's.
TEST(TrailMesh, ShortTryAfterARewindNeverShowsTheOldTrail) {
  TrailCourse c;
  next_phase(c.rec, 0);
  Transform& h = c.spawn_hero(Vec3(0, 5, -5));
  ASSERT_TRUE(c.try_running());
  Trail_Ctrl& t = *c.trail(h);
  ASSERT_EQ(t.trail_type_num, 0);
  auto give_up_and_wind_back = [&] {
    c.rec.Is_Dead();
    c.rec.time_slider->set_value_without_notify(0.8f);  // let go past 0.7: it completes by itself
    return c.until([&] {
      EXPECT_TRUE(mesh_consistent(t));
      return c.rec.start_react;
    }, 2000);
  };
  while (c.rec.do_step < 100) c.frames(1);
  ASSERT_TRUE(give_up_and_wind_back());
  const float restart_z = h.position().z;
  while (c.rec.do_step < 10) c.frames(1);
  ASSERT_TRUE(give_up_and_wind_back());
  for (const Vec3& p : t.new_verts) EXPECT_GE(p.z, restart_z - 1.0f);
}

}  // namespace
