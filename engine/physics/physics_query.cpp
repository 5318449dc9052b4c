/*
 * Forwards ray casts to a replaceable pair of functions; with none set, raycast prints a message
 * and reports no hit, and raycast_all returns an empty list.
 */
#include "engine/physics/physics_query.hpp"

#include <cstdio>

namespace kc {

namespace {
// A function-local static is built on first use, so a provider can be registered during another
// file's static initialisation.
PhysicsQueryProvider& provider() {
  static PhysicsQueryProvider p;
  return p;
}
}  // namespace

void set_physics_query_provider(PhysicsQueryProvider p) { provider() = std::move(p); }

bool raycast(Scene& scene, const RayQuery& q, RaycastHit& hit) {
  if (!provider().raycast) {
    std::fprintf(stderr, "ray cast without a physics world\n");
    return false;
  }
  return provider().raycast(scene, q, hit);
}

std::vector<RaycastHit> raycast_all(Scene& scene, const RayQuery& q) {
  if (!provider().raycast_all) return {};
  return provider().raycast_all(scene, q);
}

}  // namespace kc
