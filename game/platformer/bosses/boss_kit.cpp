/*
 * Helpers without state of their own that the boss controllers call. References are resolved at
 * the moment of use, and a missing object or component makes a helper skip that step, so callers
 * need not check first. Weapon_Shining is the one that runs over several frames and has to be
 * started as a routine.
 */
#include "game/platformer/bosses/boss_kit.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/core/platform_value_fix.hpp"
#include "game/platformer/core/small_mons.hpp"
#include "game/platformer/core/user_info_canvas.hpp"

namespace kc::game {

// Also returns null when the spawn fails. An object without Small_Mons is still returned, but the
// order is not applied to it.
Object* spawn_boss_mons(Scene& s, const Ref<Object>& prefab, const Ref<Transform>& at, const Ref<Transform>& aim,
                        const Mons_Order& order) {
  const Object* tpl = prefab.get();
  if (!tpl) return nullptr;
  const Transform* where = at.get();
  Object* m = where ? s.spawn(*tpl, where->position(), where->rotation()) : s.spawn(*tpl);
  if (!m) return nullptr;
  if (Small_Mons* sm = m->get_component<Small_Mons>()) {
    sm->aim_trans = aim;
    sm->speed = order.speed;
    sm->damage_value = order.damage_value;
    sm->spawn_cube_num = order.spawn_cube_num;
  }
  return m;
}

void dissolve_mons(const Ref<Object>& mons) {
  if (Object* o = mons.get())
    if (Small_Mons* sm = o->get_component<Small_Mons>()) sm->Dis();
}

Routine Weapon_Shining(Ref<MeshRenderer> weapon) {
  const Color c0(0, 0, 0, 1);
  const Color c1(3, 0, 0, 1);
  float t = 0;
  while (t < 1) {
    t += 2 * dt();
    // Triangle wave: t = 0.25 gives 0.5, t = 0.5 gives the peak of 1, and t = 1 is back at 0.
    const float p = clamp01(1 - std::fabs(std::fmod(2 * t, 2.0f) - 1));
    // Looked up every frame because the weapon can be destroyed during the flash.
    if (MeshRenderer* r = weapon.get()) r->material().set_emission(c0 + (c1 - c0) * p);
    co_await wait_frame();
  }
}

void set_colliders(Object& o, bool on) {
  for (Collider* c : o.get_components<Collider>()) c->set_enabled(on);
}

Vec3 platform_full_size(Transform& t) {
  if (Platform_Value_Fix* p = t.object().get_component<Platform_Value_Fix>()) return p->my_aim_size;
  return t.local_scale();
}

void set_platform_shown(Object& o, bool shown) {
  if (MeshRenderer* r = o.get_component<MeshRenderer>()) r->set_enabled(shown);
  set_colliders(o, shown);
}

void hud_message(Scene& s, const std::string& text, float seconds) {
  // Without a HUD in the scene the message is dropped.
  if (User_Info_Canvas* hud = s.find_instance<User_Info_Canvas>()) hud->Special_Info(text, seconds);
}

}  // namespace kc::game
