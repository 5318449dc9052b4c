/*
 * Hitting an object tagged "button" launches this body and plays a squash animation on a
 * renderer's blend shapes, with a new hit restarting the animation.
 */
#include "game/platformer/gadgets/shot_watermelon.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace kc::game {

void Shot_Watermelon::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  if (!o || o->tag() != "button") return;
  // The velocity is replaced, not added to, so each bounce leaves at the same speed however hard
  // the landing was.
  if (Rigidbody* b = object().get_component<Rigidbody>()) b->set_velocity(Vec3(0, 15, 0));
  if (!mesh_render) mesh_render = o->get_component<MeshRenderer>();
  ++bounces_;
  squash_cor_.stop();
  squash_cor_ = start_routine(Squash());
}

Routine Shot_Watermelon::Squash() {
  for (int shape = 0; shape < 2; ++shape)
    for (int i = 1; i <= 10; ++i) {
      // Each shape takes ten frames: i = 1 gives 20, i = 5 gives 100, i = 10 gives 0, so shape 0
      // is flat again before shape 1 starts.
      if (MeshRenderer* r = mesh_render.get()) r->set_blend_shape_weight(shape, static_cast<float>(i <= 5 ? 20 * i : 20 * (10 - i)));
      co_await wait_frame();
    }
}

KC_REFLECT(Shot_Watermelon) {
  c.field("mesh_render", &Shot_Watermelon::mesh_render)
      .property<int>("bounces", [](const Shot_Watermelon& s) { return s.bounces(); }, {});
}

}  // namespace kc::game
