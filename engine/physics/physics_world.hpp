#pragma once
// A rigid-body world on Bullet, independent of the scene's objects: bodies are
// named by caller-given ids, colliders and joints by ids the world hands out.
// Scene components drive it; nothing here knows about objects or behaviours.
//
// Contacts: after each step the touching pairs (some manifold point at
// distance <= 0) are compared with the previous step's pairs and reported as
// begin / stay / end events sorted by (a, b, trigger). Pairs of two static
// bodies and pairs within one body are never reported.
// Removing a body ends its pairs silently: no end event is produced for them,
// and dispatch_events() skips events of bodies removed during the dispatch.
// Switching a collider off (or removing it) while its body stays ends its
// pairs with an end event at the next step, unless another collider of the
// body still touches.
//
// Determinism: the same calls in the same order give bit-identical results.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/layer_matrix.hpp"
#include "engine/physics/physics_types.hpp"

namespace kc {

class PhysicsWorld {
 public:
  explicit PhysicsWorld(float fixed_step = 0.02f);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- world settings ---
  void set_gravity(const Vec3& g);
  Vec3 gravity() const;
  void set_fixed_step(float dt);
  float fixed_step() const;
  void set_layers_collide(int a, int b, bool collides);
  const LayerMatrix& layers() const;

  // --- bodies ---
  // False when the id is already in use.
  bool add_body(BodyId id, const BodySettings& settings = {});
  // Removes the body, its colliders and its joints. False when unknown.
  bool remove_body(BodyId id);
  bool has_body(BodyId id) const;
  std::size_t body_count() const;

  // Setters on an unknown id do nothing; getters return zero values.
  void set_body_type(BodyId id, BodyType type);  // keeps the placement
  BodyType body_type(BodyId id) const;
  void set_mass(BodyId id, float mass);
  float mass(BodyId id) const;
  void set_use_gravity(BodyId id, bool on);
  bool use_gravity(BodyId id) const;
  // Velocity is multiplied by 1 / (1 + damping * dt) each step (any value >= 0).
  void set_damping(BodyId id, float linear, float angular);
  void set_layer(BodyId id, int layer);
  int layer(BodyId id) const;
  void set_material(BodyId id, const PhysicsMaterial& m);
  void set_freeze(BodyId id, AxisLocks position, AxisLocks rotation);
  void set_continuous(BodyId id, bool on);
  void set_can_sleep(BodyId id, bool on);

  Vec3 position(BodyId id) const;
  Quat rotation(BodyId id) const;
  // Teleports: no velocity is implied, sleeping neighbours are woken.
  void set_position(BodyId id, const Vec3& p);
  void set_rotation(BodyId id, const Quat& q);
  void set_placement(BodyId id, const Vec3& p, const Quat& q);
  // Kinematic move: the next step derives the body's velocity from the
  // displacement, so it pushes what it meets.
  void move_kinematic(BodyId id, const Vec3& p, const Quat& q);

  Vec3 velocity(BodyId id) const;
  void set_velocity(BodyId id, const Vec3& v);
  Vec3 angular_velocity(BodyId id) const;  // radians per second, world axes
  void set_angular_velocity(BodyId id, const Vec3& w);
  // Forces and torques act during the next step only, then are cleared.
  void add_force(BodyId id, const Vec3& f, ForceMode mode = ForceMode::Force);
  void add_force_at_position(BodyId id, const Vec3& f, const Vec3& world_point,
                             ForceMode mode = ForceMode::Force);
  void add_torque(BodyId id, const Vec3& t, ForceMode mode = ForceMode::Force);
  bool is_sleeping(BodyId id) const;
  void wake(BodyId id);

  // --- colliders ---
  // kNoCollider when the body is unknown or the shape is unusable (a mesh
  // without triangles, an index past the vertices, a non-positive size).
  ColliderId add_collider(BodyId body, const ColliderSettings& settings);
  bool remove_collider(ColliderId id);
  bool has_collider(ColliderId id) const;
  BodyId collider_body(ColliderId id) const;
  void set_collider_enabled(ColliderId id, bool on);
  bool collider_enabled(ColliderId id) const;
  void set_collider_trigger(ColliderId id, bool on);
  // Replaces the triangles of a Mesh or GrowingMesh collider (rebuilt whole).
  // False, with the old mesh kept, when the mesh is unusable. An empty mesh
  // leaves the collider without triangles.
  bool set_collider_mesh(ColliderId id, const MeshData& mesh);
  // GrowingMesh only: appends triangles (indices refer to `vertices`).
  bool append_mesh(ColliderId id, std::span<const Vec3> vertices, std::span<const std::uint32_t> indices,
                   std::span<const Vec2> uvs = {});
  // GrowingMesh only: keeps the first `triangles` triangles.
  bool truncate_mesh(ColliderId id, int triangles);
  int mesh_triangle_count(ColliderId id) const;

  // --- joints ---
  // Joins the body to the connected body (or the world) at the anchor; the
  // current relative rotation is the rest pose. kNoJoint on unknown bodies.
  JointId add_joint(const JointSettings& settings);
  bool remove_joint(JointId id);
  // Target rotation of the body's frame relative to the connected frame,
  // measured from the rest pose.
  void set_joint_target(JointId id, const Quat& target);
  void set_joint_drive(JointId id, const JointDrive& drive);

  // --- queries ---
  std::optional<RayHit> raycast(const RayQuery& q) const;
  // One hit per collider, nearest first.
  std::vector<RayHit> raycast_all(const RayQuery& q) const;

  // --- stepping ---
  // Called at the start of every step, before forces are integrated.
  void set_pre_step(std::function<void(float dt)> fn);
  void step();  // one fixed step
  void step(float dt);
  std::uint64_t step_count() const;
  // Events of the last step, sorted by (a, b, trigger).
  const std::vector<ContactEvent>& events() const;
  // Calls `fn` for each event of the last step, skipping events of bodies
  // removed during this dispatch.
  void dispatch_events(const std::function<void(const ContactEvent&)>& fn);

  // Hash of every body's id, placement and velocities, in id order.
  std::uint64_t state_hash() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kc
