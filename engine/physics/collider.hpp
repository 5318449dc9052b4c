#pragma once
// Collision shapes on an object. With a Rigidbody on the same object (or an
// ancestor) they move with it; without, they are static.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace kc {

class Mesh;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, GrowingMesh };

class Collider : public Component {
 public:
  bool is_trigger = false;
  Vec3 center{0};
  float friction = 0.6f;
  float bounciness = 0.0f;
  virtual ColliderShape shape() const = 0;
  // Grows whenever a setting that shapes the collider changes, so the world rebuilds it.
  unsigned long long version() const { return version_; }
  void changed() { ++version_; }
  void on_activate() override;
  void on_deactivate() override;

 private:
  unsigned long long version_ = 1;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape shape() const override { return ColliderShape::Sphere; }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
  ColliderShape shape() const override { return ColliderShape::Capsule; }
};

// A triangle mesh; without its own mesh it takes the MeshRenderer's. Rebuilt
// when the mesh changes; ray hits report the texture coordinate.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> mesh;
  ColliderShape shape() const override { return ColliderShape::Mesh; }
  std::shared_ptr<Mesh> effective_mesh() const;
};

// A triangle mesh that grows at its end and is cut back from it (a trail),
// in the object's space. The world keeps it in chunks, so appending or
// cutting back costs the same at any length; changes reach the world at the
// next physics step.
class GrowingMeshCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::GrowingMesh; }
  // Three corners per triangle.
  void append(std::span<const Vec3> triangle_corners);
  // Keeps the first `triangles` triangles.
  void truncate(int triangles);
  void clear() { truncate(0); }
  int triangle_count() const { return int(corners_.size() / 3); }
  const std::vector<Vec3>& corners() const { return corners_; }

  // The physics scene's side: the leading triangles the world still holds
  // unchanged since the last hand-over, and the hand-over itself.
  int unchanged_triangles() const { return unchanged_; }
  void handed_over() { unchanged_ = triangle_count(); }

 private:
  std::vector<Vec3> corners_;
  int unchanged_ = 0;
};

// Scene-wide physics settings: gravity and which layers do not collide.
class PhysicsSettings : public Component {
 public:
  Vec3 gravity{0, -9.81f, 0};
  std::vector<Vec2> ignored_layer_pairs;  // [a, b] pairs that never collide
  bool layers_collide(int a, int b) const;
};

}  // namespace kc
