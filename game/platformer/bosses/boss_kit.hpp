#pragma once
// Pieces every boss fight shares: the small monster a boss sends out, the red
// flash of its weapon, switching a platform's looks and solidity together,
// and the HUD's message line.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

struct Mons_Order {
  float speed = 5;
  int damage_value = 5;
  int spawn_cube_num = 3;
};

// A copy of `prefab` at `at`'s placement, chasing `aim`; null without a prefab.
Object* spawn_boss_mons(Scene& s, const Ref<Object>& prefab, const Ref<Transform>& at, const Ref<Transform>& aim,
                        const Mons_Order& order);
// The monster still counts while its object exists; Dis() makes it shrink away.
void dissolve_mons(const Ref<Object>& mons);

// The weapon's "_EmissionColor" rises from black to (3, 0, 0) and back in 0.5 s.
Routine Weapon_Shining(Ref<MeshRenderer> weapon);

// Renderer and colliders of a platform on or off.
void set_platform_shown(Object& o, bool shown);
// The size a platform grows to: its platform values' aim, else its own scale.
Vec3 platform_full_size(Transform& t);
void set_colliders(Object& o, bool on);

void hud_message(Scene& s, const std::string& text, float seconds);

// The eased progress toward 1 that lands in finite time.
inline float ease_on(float t, float k, float frame_time) {
  return std::min(1.0f, t + (1.1f - t) * std::min(1.0f, k * frame_time));
}

}  // namespace kc::game
