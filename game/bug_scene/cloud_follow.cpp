/*
 * Eases an object toward the main camera's x and z while it keeps its own height; without a camera
 * it stays put.
 */
#include "game/bug_scene/cloud_follow.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/camera.hpp"

namespace kc::game {

void Cloud_Follow::start() {
  Camera* cam = Camera::main(scene());
  cam_tran = cam ? &cam->transform() : nullptr;
}

void Cloud_Follow::update() {
  Transform* cam = cam_tran.get();
  if (!cam) return;
  const Vec3 here = transform().position();
  const Vec3 goal(cam->position().x, here.y, cam->position().z);
  // Closes a dt-sized share of the gap, 2 percent at 0.02, capped at 1.
  transform().set_position(move_toward_fraction(here, goal, std::min(1.0f, dt())));
}

KC_REFLECT(Cloud_Follow) { c.field("cam_tran", &Cloud_Follow::cam_tran); }

}  // namespace kc::game
