#include "game/platformer/gadgets/bullet_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/core/platform_value_fix.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace kc::game {

void Bullet_Ctrl::start() {
  if (MeshRenderer* r = object().get_component<MeshRenderer>()) {
    const Color c = hsv_to_rgb(rng().value(), 1, 1);
    r->material().set_color(c);
    r->material().set_emission(Color(c.r * 3, c.g * 3, c.b * 3, 1));
  }
  scene().remove(object(), tim);
}

void Bullet_Ctrl::fixed_update() {
  // A shot crosses two units a step, more than a monster is wide, and an
  // overlap is only seen where a step ends: the shot is set down on the
  // first thing its last step passed through, where the step now ending
  // finds the overlap.
  const Vec3 now = transform().position();
  if (has_last_ && !spent_) {
    const Vec3 d = now - last_position_;
    const float len = glm::length(d);
    if (len > 1e-4f) {
      RayQuery q;
      q.origin = last_position_;
      q.direction = d / len;
      q.max_distance = len;
      for (const RaycastHit& hit : raycast_all(scene(), q)) {
        if (!hit.collider || hit.collider->object().tag() == "Player") continue;
        if (Rigidbody* rb = object().get_component<Rigidbody>()) rb->move_position(hit.point);
        break;
      }
    }
  }
  last_position_ = transform().position();
  has_last_ = true;
}

void Bullet_Ctrl::on_trigger_enter(Object& other) {
  // One bullet, one hit: a second overlap in the same step (a monster in
  // front of a platform) is not handled again.
  if (spent_) return;
  if (other.tag() == "Player") return;  // leaving the gun through the robot
  spent_ = true;
  for (Collider* c : object().get_components<Collider>()) c->set_enabled(false);
  if (Platform_Value_Fix* p = other.get_component<Platform_Value_Fix>()) {
    p->Add_Size();
    if (Robot_Ctrl* robot = scene().find_instance<Robot_Ctrl>()) robot->Add_Or_Minus_Lit(-1);
  }
  scene().remove(object());
}

KC_REFLECT(Bullet_Ctrl) { c.field("tim", &Bullet_Ctrl::tim); }

}  // namespace kc::game
