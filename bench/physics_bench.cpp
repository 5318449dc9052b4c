#include "keycube/build_paths.hpp"
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "bench/swarm_model.hpp"

namespace {

using namespace kc;

// The level's swarm (see swarm_model.hpp) through the engine's physics
// world, contact events included, one 60 Hz frame per iteration.
void BM_SwarmFrameEngineWorld(benchmark::State& state) {
  const swarm::Model m = swarm::level_model();
  if (!m.ok) return state.SkipWithError("cannot read the level's keys");
  PhysicsWorld w(swarm::kStep);
  w.set_gravity(Vec3(0.0f));
  w.set_layers_collide(m.keys.front().layer, m.body_layer, false);
  BodySettings fixed;
  fixed.type = BodyType::Static;
  fixed.layer = m.body_layer;
  fixed.position = m.body_center;
  w.add_body(1000, fixed);
  ColliderSettings body;
  body.size = m.body_size;
  w.add_collider(1000, body);
  for (std::size_t i = 0; i < m.keys.size(); ++i) {
    const swarm::Key& k = m.keys[i];
    BodySettings s;
    s.mass = k.mass;
    s.use_gravity = false;
    s.linear_damping = k.drag;
    s.angular_damping = k.angular_drag;
    s.layer = k.layer;
    s.position = k.start;
    s.rotation = k.rotation;
    w.add_body(BodyId(i + 1), s);
    ColliderSettings c;
    c.size = k.size;
    w.add_collider(BodyId(i + 1), c);
  }
  swarm::Focus focus;
  swarm::Bursts bursts(m.keys.size());
  swarm::Clock clock;
  unsigned long long frame = 0;
  std::size_t events = 0, steps = 0;
  auto run_frame = [&] {
    ++frame;
    bursts.frame(frame);
    const Vec3 aim = focus.at(frame, swarm::kFrameDt);
    for (int n = clock.steps_this_frame(); n > 0; --n) {
      for (std::size_t i = 0; i < m.keys.size(); ++i)
        if (bursts.pulling[i]) {
          const Vec3 to = aim - w.position(BodyId(i + 1));
          const float len = glm::length(to);
          if (len > 1e-5f) w.add_force(BodyId(i + 1), to / len * swarm::kPull);
        }
      w.step();
      events += w.events().size();
      ++steps;
    }
  };
  for (int i = 0; i < 300; ++i) run_frame();  // released and swarming
  events = steps = 0;
  for (auto _ : state) run_frame();
  state.counters["events/step"] = steps ? double(events) / double(steps) : 0.0;
}
BENCHMARK(BM_SwarmFrameEngineWorld)->Unit(benchmark::kMicrosecond);

// Exactly those bodies in a bare Bullet world, the same drag law, pulls and
// steps: the yardstick for the level's headless frame and the one above.
void BM_SwarmFrameBareBullet(benchmark::State& state) {
  const swarm::Model m = swarm::level_model();
  if (!m.ok) return state.SkipWithError("cannot read the level's keys");
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, 0, 0));
  const int key_group = 1 << m.keys.front().layer, body_group = 1 << m.body_layer;
  btBoxShape body_shape(btVector3(m.body_size.x, m.body_size.y, m.body_size.z) * 0.5f);
  btCollisionObject body;
  body.setCollisionShape(&body_shape);
  body.getWorldTransform().setOrigin(btVector3(m.body_center.x, m.body_center.y, m.body_center.z));
  world.addCollisionObject(&body, body_group, ~key_group);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (const swarm::Key& k : m.keys) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(k.size.x, k.size.y, k.size.z) * 0.5f));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(k.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(k.mass, nullptr, shapes.back().get(), inertia);
    info.m_startWorldTransform.setOrigin(btVector3(k.start.x, k.start.y, k.start.z));
    info.m_startWorldTransform.setRotation(btQuaternion(k.rotation.x, k.rotation.y, k.rotation.z, k.rotation.w));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get(), key_group, ~body_group);
  }
  swarm::Focus focus;
  swarm::Bursts bursts(m.keys.size());
  swarm::Clock clock;
  unsigned long long frame = 0;
  auto run_frame = [&] {
    ++frame;
    bursts.frame(frame);
    const Vec3 a = focus.at(frame, swarm::kFrameDt);
    const btVector3 aim(a.x, a.y, a.z);
    for (int n = clock.steps_this_frame(); n > 0; --n) {
      for (std::size_t i = 0; i < bodies.size(); ++i) {
        btRigidBody& b = *bodies[i];
        const swarm::Key& k = m.keys[i];
        b.setLinearVelocity(b.getLinearVelocity() / (1 + k.drag * swarm::kStep));
        b.setAngularVelocity(b.getAngularVelocity() / (1 + k.angular_drag * swarm::kStep));
        if (!bursts.pulling[i]) continue;
        btVector3 d = aim - b.getWorldTransform().getOrigin();
        if (d.length2() > 1e-10f) b.applyCentralForce(d.normalized() * swarm::kPull);
        b.activate(true);
      }
      world.stepSimulation(swarm::kStep, 0, swarm::kStep);
    }
  };
  for (int i = 0; i < 300; ++i) run_frame();
  for (auto _ : state) run_frame();
  for (auto& b : bodies) world.removeRigidBody(b.get());
  world.removeCollisionObject(&body);
}
BENCHMARK(BM_SwarmFrameBareBullet)->Unit(benchmark::kMicrosecond);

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
