#include "keycube/build_paths.hpp"
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/physics_world.hpp"

namespace {

using namespace kc;

constexpr int kSwarm = 83;

Vec3 swarm_start(int i) { return Vec3(float(i % 9) - 4, float(i / 9) * 0.9f + 1, 0); }
Vec3 swarm_aim(int step) { return Vec3(std::sin(float(step) * 0.02f) * 2, 3, std::cos(float(step) * 0.02f)); }

// 83 boxes pushed every step toward a moving point, pressing on each other,
// with contact events computed: the level's key swarm.
void BM_SwarmStep(benchmark::State& state) {
  PhysicsWorld w;
  w.set_gravity(Vec3(0.0f));
  for (int i = 0; i < kSwarm; ++i) {
    BodySettings s;
    s.position = swarm_start(i);
    w.add_body(BodyId(i + 1), s);
    ColliderSettings c;
    c.size = Vec3(0.8f);
    w.add_collider(BodyId(i + 1), c);
  }
  int step = 0;
  std::size_t events = 0;
  for (auto _ : state) {
    const Vec3 aim = swarm_aim(step++);
    for (int i = 1; i <= kSwarm; ++i) w.add_force(BodyId(i), normalize_or_zero(aim - w.position(BodyId(i))) * 100.0f);
    w.step();
    events += w.events().size();
  }
  state.counters["events/step"] = double(events) / double(state.iterations());
}
BENCHMARK(BM_SwarmStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// Pushes every key toward the moving point once per physics step, as the
// level's swarm does.
class Swarm_Push : public kc::Behaviour {
 public:
  std::vector<kc::Rigidbody*> keys;
  int step = 0;
  void fixed_update() override;
};

namespace {

// The swarm through the scene: Rigidbody and BoxCollider components on
// objects copied from a template, a behaviour pushing them every step, contact
// dispatch to the keys' (empty) behaviour lists; one engine frame of one step.
void BM_SwarmStepScene(benchmark::State& state) {
  EngineOptions o;
  o.frame_dt = 0.02f;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  Engine e(o);
  install_scene_builder(e);
  std::string err;
  if (!e.load_scene_now("physics_swarm", &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  Scene& scene = *e.scene();
  auto* push = scene.find("/Settings")->add_component<Swarm_Push>();
  const Object& key = *scene.find("@Key");
  for (int i = 0; i < kSwarm; ++i)
    push->keys.push_back(scene.spawn(key, swarm_start(i), identity_quat())->get_component<Rigidbody>());
  for (auto _ : state) e.frame();
}
BENCHMARK(BM_SwarmStepScene)->Unit(benchmark::kMicrosecond);

// The same bodies in a bare Bullet world, the yardstick for the one above.
void BM_SwarmStepBareBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, 0, 0));
  btBoxShape shape(btVector3(0.4f, 0.4f, 0.4f));
  btVector3 inertia;
  shape.calculateLocalInertia(1, inertia);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < kSwarm; ++i) {
    const Vec3 p = swarm_start(i);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }
  int step = 0;
  for (auto _ : state) {
    const Vec3 a = swarm_aim(step++);
    const btVector3 aim(a.x, a.y, a.z);
    for (auto& b : bodies) {
      btVector3 d = aim - b->getWorldTransform().getOrigin();
      if (d.length2() > 1e-10f) d.normalize();
      b->applyCentralForce(d * 100);
      b->activate(true);
    }
    world.stepSimulation(0.02f, 0, 0.02f);
  }
  for (auto& b : bodies) world.removeRigidBody(b.get());
}
BENCHMARK(BM_SwarmStepBareBullet)->Unit(benchmark::kMicrosecond);

// Appending one 16-triangle ring to a trail of 1k, 10k, 100k triangles.
void BM_TrailAppendRing(benchmark::State& state) {
  const int start_triangles = int(state.range(0));
  PhysicsWorld w;
  BodySettings fixed;
  fixed.type = BodyType::Static;
  w.add_body(1, fixed);
  ColliderSettings c;
  c.kind = ShapeKind::GrowingMesh;
  const ColliderId trail = w.add_collider(1, c);
  // Two rings of 8 points; the band between them is 16 triangles.
  int ring = 0;
  std::vector<Vec3> v(16);
  std::vector<std::uint32_t> idx;
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t j = (i + 1) % 8;
    for (std::uint32_t t : {i, i + 8, j + 8, i, j + 8, j}) idx.push_back(t);
  }
  auto append_ring = [&] {
    for (int k = 0; k < 16; ++k) {
      const float a = float(k % 8) * 0.785398f;
      const float z = float(ring + k / 8) * 0.1f;
      v[k] = Vec3(std::cos(a) + std::sin(z * 0.3f) * 5, std::sin(a), z);
    }
    w.append_mesh(trail, v, idx);
    ++ring;
  };
  while (w.mesh_triangle_count(trail) < start_triangles) append_ring();
  int appended = 0;
  for (auto _ : state) {
    append_ring();
    // Keep the length steady so every size is measured where it claims.
    if (++appended == 32) {
      state.PauseTiming();
      w.truncate_mesh(trail, start_triangles);
      ring -= 32;
      appended = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TrailAppendRing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One ray against a painted face mesh of 8k triangles (a 64 x 64 grid).
void BM_RayPaintedFace(benchmark::State& state) {
  constexpr int n = 64;
  auto mesh = std::make_shared<MeshData>();
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) {
      mesh->vertices.emplace_back(float(x) / n - 0.5f, float(y) / n - 0.5f, 0.0f);
      mesh->uvs.emplace_back(float(x) / n, float(y) / n);
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const std::uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      for (std::uint32_t i : {a, c, d, a, d, b}) mesh->indices.push_back(i);
    }
  PhysicsWorld w;
  BodySettings s;
  s.type = BodyType::Static;
  s.layer = 7;
  w.add_body(1, s);
  ColliderSettings c;
  c.kind = ShapeKind::Mesh;
  c.mesh = mesh;
  w.add_collider(1, c);
  RayQuery q;
  q.direction = Vec3(0, 0, 1);
  q.max_distance = 100;
  q.layer_mask = 1u << 7;
  int i = 0;
  for (auto _ : state) {
    q.origin = Vec3(float(i % 97) / 97 - 0.5f, float(i % 89) / 89 - 0.5f, -10);
    ++i;
    auto hit = w.raycast(q);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_RayPaintedFace);

}  // namespace

void Swarm_Push::fixed_update() {
  const kc::Vec3 aim = swarm_aim(step++);
  for (kc::Rigidbody* k : keys) k->add_force(kc::normalize_or_zero(aim - k->transform().position()) * 100.0f);
}

KC_REFLECT(Swarm_Push) {}
