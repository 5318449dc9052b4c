/*
 * Ties colliders to the scene's PhysicsScene and exposes their settings through reflection. A
 * collider registers on activation and is removed on deactivation. In between, the reflected
 * setters for its shape and surface store the value and then raise its version, while a direct
 * write to a public field needs its own changed() call. The growing mesh instead tracks how many
 * leading triangles have stayed untouched since the last hand-over.
 */
#include "engine/physics/collider.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/geometry/mesh_assets.hpp"
#include "engine/geometry/mesh_source.hpp"

namespace kc {

std::shared_ptr<Mesh> MeshCollider::effective_mesh() const {
  if (mesh) return mesh;
  // Else the mesh its object shows.
  auto* r = object().get_component<MeshSource>();
  // Null when the object has no MeshSource either, so callers must check.
  return r ? r->shown_mesh() : nullptr;
}

void Collider::on_activate() { scene().service<PhysicsScene>().add_collider(*this); }
void Collider::on_deactivate() {
  // The lookup may find no PhysicsScene, in which case there is nothing to unregister from.
  if (auto* p = scene().find_service<PhysicsScene>()) p->remove_collider(*this);
}

void GrowingMeshCollider::append(std::span<const Vec3> triangle_corners) {
  // Rounds down to whole triangles: of 8 corners, 6 are stored and the last 2 dropped, not kept
  // for the next call.
  const size_t whole = triangle_corners.size() - triangle_corners.size() % 3;
  corners_.insert(corners_.end(), triangle_corners.begin(), triangle_corners.begin() + long(whole));
}

void GrowingMeshCollider::truncate(int triangles) {
  triangles = std::max(triangles, 0);
  if (triangles >= triangle_count()) return;
  corners_.resize(size_t(triangles) * 3);
  // Must be lowered here, as the count alone can't show a cut followed by an append. With 100
  // triangles, 70 of them unchanged, cutting to 40 and appending 10 gives 50, of which only the
  // first 40 are still unchanged. Cutting to 80 instead leaves the 70 alone.
  unchanged_ = std::min(unchanged_, triangles);
}

// Order within a pair doesn't matter: (8, 3) also stops 3 against 8. A pair (5, 5) keeps layer 5
// from colliding with itself, and an empty list lets all layers collide.
bool PhysicsSettings::layers_collide(int a, int b) const {
  for (const Vec2& p : ignored_layer_pairs) {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if ((x == a && y == b) || (x == b && y == a)) return false;
  }
  return true;
}

namespace {
template <class T>
void collider_fields(ClassBuilder<T>& c) {
  // Builds a setter from a member pointer; the value is stored before changed() raises the
  // version. The enabled property bypasses this and goes through set_enabled().
  auto shaping = [](auto member) {
    return [member](T& col, const auto& v) {
      col.*member = v;
      col.changed();
    };
  };
  c.template property<bool>("is_trigger", [](const T& x) { return x.is_trigger; }, shaping(&T::is_trigger))
      .template property<Vec3>("center", [](const T& x) { return x.center; }, shaping(&T::center))
      .template property<float>("friction", [](const T& x) { return x.friction; }, shaping(&T::friction))
      .template property<float>("bounciness", [](const T& x) { return x.bounciness; }, shaping(&T::bounciness))
      .template property<bool>("enabled", [](const T& x) { return x.enabled(); }, [](T& x, const bool& v) { x.set_enabled(v); });
}
}  // namespace

KC_REFLECT(BoxCollider) {
  collider_fields(c);
  c.property<Vec3>("size", [](const BoxCollider& b) { return b.size; }, [](BoxCollider& b, const Vec3& v) { b.size = v; b.changed(); });
}

KC_REFLECT(SphereCollider) {
  collider_fields(c);
  c.property<float>("radius", [](const SphereCollider& b) { return b.radius; },
                    [](SphereCollider& b, const float& v) { b.radius = v; b.changed(); });
}

KC_REFLECT(CapsuleCollider) {
  collider_fields(c);
  c.property<float>("radius", [](const CapsuleCollider& b) { return b.radius; },
                    [](CapsuleCollider& b, const float& v) { b.radius = v; b.changed(); })
      .property<float>("height", [](const CapsuleCollider& b) { return b.height; },
                       [](CapsuleCollider& b, const float& v) { b.height = v; b.changed(); })
      .property<int>("direction", [](const CapsuleCollider& b) { return b.direction; },
                     [](CapsuleCollider& b, const int& v) { b.direction = v; b.changed(); });
}

KC_REFLECT(MeshCollider) {
  collider_fields(c);
  // Setting null returns the collider to the mesh its object shows, through effective_mesh().
  c.property<std::shared_ptr<Mesh>>("mesh", [](const MeshCollider& m) { return m.mesh; },
                                    [](MeshCollider& m, const std::shared_ptr<Mesh>& v) { m.mesh = v; m.changed(); });
}

KC_REFLECT(GrowingMeshCollider) {
  collider_fields(c);
  // Has no setter, because the count is derived from the stored corners and moves only with
  // append() and truncate().
  c.property<int>("triangle_count", [](const GrowingMeshCollider& m) { return m.triangle_count(); }, nullptr);
}

KC_REFLECT(PhysicsSettings) {
  c.field("gravity", &PhysicsSettings::gravity).field("ignored_layer_pairs", &PhysicsSettings::ignored_layer_pairs);
}

}  // namespace kc
