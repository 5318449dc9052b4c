// One physics scene run for a fixed number of frames must end in exactly the
// state pinned below. The engine already checks that two runs agree; this
// checks that today's run agrees with the one that was accepted, so a
// compiler, a flag, a Bullet version or an engine change that alters the
// simulation is noticed instead of slowly shifting every game's behaviour.
#include <gtest/gtest.h>

#include <LinearMath/btScalar.h>

#include <cstdint>
#include <cstring>

#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/core/engine_fixture.hpp"

namespace kc::test {
namespace {

// The accepted end state. When a change alters the simulation on purpose (a
// new Bullet, a solver setting, the fixture itself), run this test, look at
// what moved (the message prints where the pile and the balls ended), and if
// it is right, write the printed hash here in the same commit, saying why.
// Accepted on x86-64 with GCC 12.2 and Bullet 3.24, built with the tree's
// flags (no fused multiply-add, no fast-math).
constexpr std::uint64_t kPinnedHash = 0x2a851b76be860560ull;
constexpr int kFrames = 300;  // six seconds at 0.02 s

void mix(std::uint64_t& h, const float* v, size_t n) {
  unsigned char bytes[16 * sizeof(float)];
  std::memcpy(bytes, v, n * sizeof(float));
  for (size_t i = 0; i < n * sizeof(float); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
}

// Bit patterns of every object's world placement and every body's velocities,
// in tree order.
std::uint64_t state_hash(Scene& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (Object* o : s.objects_in_tree_order()) {
    const Vec3 p = o->transform().position();
    const Quat q = o->transform().rotation();
    const float place[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    mix(h, place, 7);
    if (auto* rb = o->get_component<Rigidbody>()) {
      const Vec3 v = rb->velocity(), w = rb->angular_velocity();
      const float motion[6] = {v.x, v.y, v.z, w.x, w.y, w.z};
      mix(h, motion, 6);
    }
  }
  return h;
}

std::string where(Scene& s, const char* path) {
  const Vec3 p = s.find(path)->transform().position();
  return std::string(path) + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

TEST(PhysicsPinned, TheFixtureSceneEndsInTheAcceptedState) {
  auto e = make_engine();
  e->set_frame_dt(0.02f);
  std::string err;
  ASSERT_TRUE(e->load_scene_now("physics_pinned", &err)) << err;
  Scene& s = *e->scene();
  const Vec3 top_start = s.find("/Pile/B6")->transform().position();
  for (int i = 0; i < kFrames; ++i) e->frame();
  // The run is not trivial: the slab has knocked the pile's top off and the
  // balls have left the ramp.
  EXPECT_GT(glm::length(s.find("/Pile/B6")->transform().position() - top_start), 1.0f) << where(s, "/Pile/B6");
  EXPECT_LT(s.find("/Balls/S0")->transform().position().y, 1.0f) << where(s, "/Balls/S0");
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(state_hash(s)));
  EXPECT_EQ(state_hash(s), kPinnedHash) << "state hash " << hex << " after " << kFrames << " frames; Bullet "
                                        << btGetVersion() << ", compiler " << __VERSION__ << "; "
                                        << where(s, "/Pile/B6") << ", " << where(s, "/Balls/S0") << ", "
                                        << where(s, "/Leg");
}

}  // namespace
}  // namespace kc::test
