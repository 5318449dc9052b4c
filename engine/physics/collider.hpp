#pragma once
// Collision shapes on an object. With a Rigidbody on the same object (or an
// ancestor) they move with it; without, they are static.
#include <memory>

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace kc {

class Mesh;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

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

// Scene-wide physics settings: gravity and which layers do not collide.
class PhysicsSettings : public Component {
 public:
  Vec3 gravity{0, -9.81f, 0};
  std::vector<Vec2> ignored_layer_pairs;  // [a, b] pairs that never collide
  bool layers_collide(int a, int b) const;
};

}  // namespace kc
