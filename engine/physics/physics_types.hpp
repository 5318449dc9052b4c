#pragma once
// Plain value types of the physics layer. Nothing here touches Bullet, so
// scene components can include it without pulling the library's headers.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/collision.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics_query.hpp"

namespace kc {

// Bodies are named by the caller (the scene uses its object ids), so events
// and hits can be mapped back without a lookup table.
using BodyId = std::uint64_t;
// Colliders and joints are numbered by the world, from 1, never reused.
using ColliderId = std::uint32_t;
using JointId = std::uint32_t;
inline constexpr ColliderId kNoCollider = 0;
inline constexpr JointId kNoJoint = 0;

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

enum class BodyType : std::uint8_t { Dynamic, Kinematic, Static };

// How add_force treats its vector (Rigidbody uses the same modes).
enum class ForceMode {
  Force = 0,           // continuous, for this step: dv = f * dt / mass
  Acceleration = 1,    // continuous, mass ignored: dv = a * dt
  Impulse = 2,         // at once: dv = j / mass
  VelocityChange = 3,  // at once, mass ignored: dv = v
};

// Per-axis movement locks (world axes).
struct AxisLocks {
  bool x = false, y = false, z = false;
  bool any() const { return x || y || z; }
};

struct BodySettings {
  BodyType type = BodyType::Dynamic;
  float mass = 1.0f;
  bool use_gravity = true;
  float linear_damping = 0.0f;
  float angular_damping = 0.05f;
  int layer = 0;
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  AxisLocks freeze_position;
  AxisLocks freeze_rotation;
  bool continuous = false;  // swept tests for fast, small bodies
  bool can_sleep = true;
};

// Friction and bounce of a body's surfaces; pairs combine by the average.
struct PhysicsMaterial {
  float friction = 0.6f;
  float bounce = 0.0f;
};

// Run-time triangle data. Indices are three per triangle; uvs, when present,
// are one per vertex and feed the texture coordinate of ray hits.
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Vec2> uvs;
  std::size_t triangle_count() const { return indices.size() / 3; }
};

enum class ShapeKind : std::uint8_t {
  Box,
  Sphere,
  Capsule,      // along local y
  Mesh,         // triangle mesh, rebuilt whenever it is replaced
  GrowingMesh,  // triangle mesh grown at its end in fixed-size chunks
};

struct ColliderSettings {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0.0f};        // offset in the body's space
  Quat rotation{1, 0, 0, 0};
  Vec3 size{1.0f};          // box: full extents
  float radius = 0.5f;      // sphere, capsule
  float height = 2.0f;      // capsule: full height including the caps
  std::shared_ptr<const MeshData> mesh;  // Mesh (and an initial GrowingMesh)
  bool trigger = false;     // overlaps only, no push
  bool enabled = true;
};

enum class ContactPhase : std::uint8_t { Begin, Stay, End };

// A touching pair, reported once per step and phase. a < b always.
struct ContactEvent {
  ContactPhase phase = ContactPhase::Begin;
  BodyId a = 0;
  BodyId b = 0;
  bool trigger = false;  // an overlap involving a trigger collider
  Vec3 relative_velocity{0.0f};  // velocity of a minus velocity of b
  // Normals point from body b toward body a; separation <= 0 while touching.
  std::vector<ContactPoint> points;  // empty for End and for triggers

  BodyId other(BodyId self) const { return self == a ? b : a; }
};

struct RayHit {
  BodyId body = 0;
  ColliderId collider = kNoCollider;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  int triangle_index = -1;     // mesh colliders only
  Vec2 texture_coord{0.0f};    // mesh colliders with uvs only
};

// Angular drive of a joint toward the target rotation: `stiffness` (torque
// per radian) over `damping` (torque per radian per second) sets how fast the
// joint turns toward the target, as a spring-damper on a light part would;
// the solver supplies the torque that takes, at most `max_force`, so a loaded
// joint still comes to its target. Damping alone resists turning with at
// most its own torque; zero stiffness and damping leave the rotation free.
struct JointDrive {
  float stiffness = 0.0f;
  float damping = 0.0f;
  float max_force = std::numeric_limits<float>::infinity();
};

struct JointSettings {
  BodyId body = 0;
  bool connected_to_world = true;
  BodyId connected = 0;     // used when connected_to_world is false
  Vec3 anchor{0.0f};        // in the body's space
  // The connected anchor is derived so that both anchors meet at creation,
  // unless given (in the connected body's space, or world space).
  bool given_connected_anchor = false;
  Vec3 connected_anchor{0.0f};
  bool lock_linear = true;
  // Optional angular limits in degrees per axis; lower > upper means free.
  Vec3 angular_lower{1.0f};
  Vec3 angular_upper{-1.0f};
  JointDrive drive;
};

}  // namespace kc
