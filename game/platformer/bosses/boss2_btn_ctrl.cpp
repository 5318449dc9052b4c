/*
 * After start, Init_Action saves each platform's size, shrinks the row to nothing and switches it
 * off; the first contact then grows it back to the saved sizes. Contacts are ignored until the
 * sizes are saved. What else a contact does depends on my_index and is_open: a negative index
 * opens the area, otherwise the boss is started at that station or stopped.
 */
#include "game/platformer/bosses/boss2_btn_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/bosses/boss2_ctrl.hpp"
#include "game/platformer/core/lit_prefs.hpp"

namespace kc::game {

void Boss2_Btn_Ctrl::start() { start_routine(Init_Action()); }

Routine Boss2_Btn_Ctrl::Init_Action() {
  co_await wait_end_of_frame();
  co_await wait_end_of_frame();
  platform_size_rem_list.clear();
  for (auto& t : spawn_platforms_trans) {
    // Empty entries get a size too, so that platform_size_rem_list keeps the same indices as
    // spawn_platforms_trans. The size must be read before the scale is zeroed on the next line.
    platform_size_rem_list.push_back(t ? t->local_scale() : Vec3(1));
    if (Transform* p = t.get()) p->set_local_scale(Vec3(0));
  }
  ready_ = true;
  co_await wait_end_of_frame();
  co_await wait_end_of_frame();
  // A contact is accepted during the two frames before this, so a row that has already begun to
  // rise must not be switched off.
  for (auto& t : spawn_platforms_trans)
    if (Transform* p = t.get())
      if (!has_spawn_platform) p->object().set_active(false);
  // The entry plate stays only between the two bosses, with boss 1 finished and boss 2 not.
  if (my_index < 0 && (lit_prefs::flag("finish_boss2") || !lit_prefs::flag("finish_boss1"))) object().set_active(false);
}

void Boss2_Btn_Ctrl::on_collision_enter(const Collision& c) {
  // Before the sizes are taken a raise would grow platforms toward nothing.
  if (!ready_) return;
  // The row rises for whatever touches the plate; the Player tag matters only for the station and
  // stop roles below.
  if (!has_spawn_platform) raise_cor_ = start_routine(Spwan_Temp_Platform());
  if (my_index < 0) {
    if (Object* o = boss2_obj.get()) o->set_active(true);
    if (Object* o = direct_info_obj.get()) o->set_active(true);
    if (Object* o = direct_info2_obj.get()) o->set_active(false);
    // This saved flag also makes boss 1's start plate switch itself off when it next starts.
    lit_prefs::write("finish_boss1", 1);
    return;
  }
  Object* other = c.other.get();
  if (!other || other->tag() != "Player") return;
  Boss2_Ctrl* boss = scene().find_instance<Boss2_Ctrl>();
  if (!boss) return;
  if (is_open) boss->Start_Action(my_index);
  else boss->Stop_Action();
}

Routine Boss2_Btn_Ctrl::Spwan_Temp_Platform() {
  has_spawn_platform = true;
  for (int i = 0; i < static_cast<int>(spawn_platforms_trans.size()); ++i) {
    start_routine(Spawn_Platform(i));
    co_await wait_seconds(1);
  }
  co_await wait_frame();
}

Routine Boss2_Btn_Ctrl::Spawn_Platform(int index) {
  Ref<Transform> trans = spawn_platforms_trans[index];
  Transform* tr = trans.get();
  if (!tr) co_return;
  const Vec3 full = index < static_cast<int>(platform_size_rem_list.size()) ? platform_size_rem_list[index] : Vec3(1);
  // Init_Action left the platform inactive at zero scale, so it grows from nothing once switched
  // on.
  tr->object().set_active(true);
  float t = 0;
  while (t < 1) {
    // Aiming at 1.1 rather than 1 lets t reach 1 in finite time, about 2.4 seconds, while still
    // slowing down. With dt = 0.1 the first steps give 0.11 and 0.209. Capping dt at 1 keeps a
    // long frame from overshooting the aim.
    t = std::min(1.0f, t + (1.1f - t) * std::min(1.0f, dt()));
    if (!trans) co_return;
    tr->set_local_scale(move_toward_fraction(tr->local_scale(), full, t));
    co_await wait_end_of_frame();
  }
}

KC_REFLECT(Boss2_Btn_Ctrl) {
  c.field("spawn_platforms_trans", &Boss2_Btn_Ctrl::spawn_platforms_trans)
      .field("my_index", &Boss2_Btn_Ctrl::my_index)
      .field("is_open", &Boss2_Btn_Ctrl::is_open)
      .field("boss2_obj", &Boss2_Btn_Ctrl::boss2_obj)
      .field("direct_info_obj", &Boss2_Btn_Ctrl::direct_info_obj)
      .field("direct_info2_obj", &Boss2_Btn_Ctrl::direct_info2_obj)
      .field("has_spawn_platform", &Boss2_Btn_Ctrl::has_spawn_platform)
      .property<bool>("ready", [](const Boss2_Btn_Ctrl& b) { return b.ready(); }, {});
}

}  // namespace kc::game
