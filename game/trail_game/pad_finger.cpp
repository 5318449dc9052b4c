/*
 * Places the object on a plane in front of the camera under the first usable touch, or at the rest
 * offset.
 */
#include "game/trail_game/pad_finger.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/camera.hpp"

namespace kc::game {

void Pad_Finger::update() {
  Camera* cam = pad_cam.get();
  if (!cam) return;
  const Transform& ct = cam->transform();
  const Input& in = input();
  Vec3 at = ct.position() + ct.rotation() * rest_offset;
  for (const Touch& t : in.touches()) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    const WorldRay r = cam->screen_point_to_ray(t.position);
    const float along = glm::dot(r.direction, ct.forward());
    if (along <= 0) continue;
    // Dividing by the cosine to forward keeps the point on the plane: for along 0.5 and distance
    // 10 the ray runs 20.
    at = r.at(plane_distance / along);
    break;
  }
  transform().set_position(at);
}

KC_REFLECT(Pad_Finger) {
  c.field("pad_cam", &Pad_Finger::pad_cam)
      .field("plane_distance", &Pad_Finger::plane_distance)
      .field("rest_offset", &Pad_Finger::rest_offset);
}

}  // namespace kc::game
