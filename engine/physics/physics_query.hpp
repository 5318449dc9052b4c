#pragma once
// Ray casts against the scene's colliders.
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace kc {

class Scene;
class Object;
class Collider;
class Rigidbody;

struct RaycastHit {
  Ref<Object> object;      // the collider's object
  Collider* collider = nullptr;
  Rigidbody* body = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Vec2 texture_coord{0};   // on mesh colliders, from the mesh's uvs
  int triangle_index = -1; // on mesh colliders
};

struct RayQuery {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  float max_distance = std::numeric_limits<float>::infinity();
  int layer_mask = -1;     // bit n: objects on layer n
  bool hit_triggers = false;
  bool hit_back_faces = false;
};

bool raycast(Scene& scene, const RayQuery& q, RaycastHit& hit);
std::vector<RaycastHit> raycast_all(Scene& scene, const RayQuery& q);  // sorted by distance

// The physics world answers these; it registers itself when it is built in.
struct PhysicsQueryProvider {
  std::function<bool(Scene&, const RayQuery&, RaycastHit&)> raycast;
  std::function<std::vector<RaycastHit>(Scene&, const RayQuery&)> raycast_all;
};
void set_physics_query_provider(PhysicsQueryProvider p);

}  // namespace kc
