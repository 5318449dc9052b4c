/*
 * Spawns monsters on a timer for as long as the nest exists, holding back when the target is far
 * or enough of its own are alive. start() finds a target if none was set and launches Breed, which
 * keeps a reference to each spawn in mine_. alive() counts those that still exist, which is what
 * frees a place for the next one.
 */
#include "game/platformer/core/mons_nest.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/core/small_mons.hpp"

namespace kc::game {

void Mons_Nest::start() {
  if (!aim_trans)
    if (Object* p = scene().find_with_tag("Player")) aim_trans = &p->transform();
  start_routine(Breed());
}

int Mons_Nest::alive() const {
  return static_cast<int>(std::count_if(mine_.begin(), mine_.end(), [](const Ref<Object>& o) { return bool(o); }));
}

Routine Mons_Nest::Breed() {
  for (;;) {
    // The wait comes first, so nothing appears at once and each skipped attempt costs a full
    // interval. With max_alive 2, a third monster comes only at an attempt after one of the two is
    // gone.
    co_await wait_seconds(interval);
    std::erase_if(mine_, [](const Ref<Object>& o) { return !o; });
    if (!mons_prefab || !aim_trans || alive() >= max_alive) continue;
    if (glm::length(aim_trans->position() - transform().position()) > wake_distance) continue;
    Object* m = scene().spawn(*mons_prefab, transform().position(), transform().rotation());
    if (!m) continue;
    if (Small_Mons* s = m->get_component<Small_Mons>()) {
      // The nest's own settings replace those the prefab came with.
      s->aim_trans = aim_trans;
      s->speed = speed;
      s->damage_value = damage_value;
      s->spawn_cube_num = spawn_cube_num;
    }
    mine_.emplace_back(m);
  }
}

KC_REFLECT(Mons_Nest) {
  c.field("mons_prefab", &Mons_Nest::mons_prefab)
      .field("aim_trans", &Mons_Nest::aim_trans)
      .field("wake_distance", &Mons_Nest::wake_distance)
      .field("interval", &Mons_Nest::interval)
      .field("max_alive", &Mons_Nest::max_alive)
      .field("speed", &Mons_Nest::speed)
      .field("damage_value", &Mons_Nest::damage_value)
      .field("spawn_cube_num", &Mons_Nest::spawn_cube_num)
      .property<int>("alive", [](const Mons_Nest& n) { return n.alive(); }, {});
}

}  // namespace kc::game
