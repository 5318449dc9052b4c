/*
 * Ends the boss area on the first contact with a Player object that carries a Robot_Ctrl. It
 * freezes the robot, stores the pass, deactivates the grid object and shows a message, then has
 * ReActive_Player_Ctrl give control back after two seconds.
 */
#include "game/platformer/bosses/boss2_end_platform.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/platformer/bosses/boss_kit.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace kc::game {

void Boss2_End_Platform::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  // Reacts once per visit. Its collider stays on: it is what holds the robot.
  if (reacted_ || !o || o->tag() != "Player") return;
  Robot_Ctrl* robot = o->get_component<Robot_Ctrl>();
  if (!robot) return;
  // Set after the robot is found, so a Player object without Robot_Ctrl does not use up the one
  // reaction.
  reacted_ = true;
  m_Robot_Ctrl = robot;
  robot->Power_indic_can_jump_is_not_black_clr(false);
  robot->set_enabled(false);
  // Pending touch and jump input is cleared so that it does not act when the robot is enabled
  // again.
  robot->touch_time = 0;
  robot->do_jump = false;
  robot->is_touch_down = false;
  if (Rigidbody* b = robot->rig.get()) b->set_velocity(Vec3(0));
  lit_prefs::write("finish_boss2", 1);
  if (Object* g = boss0_grid_obj.get()) g->set_active(false);
  hud_message(scene(), "某处封印已打开", 100);
  // Called by name, so the string must match the op registered below.
  invoke("ReActive_Player_Ctrl", 2);
}

void Boss2_End_Platform::ReActive_Player_Ctrl() {
  if (Robot_Ctrl* robot = m_Robot_Ctrl.get()) robot->set_enabled(true);
}

KC_REFLECT(Boss2_End_Platform) {
  c.field("m_Robot_Ctrl", &Boss2_End_Platform::m_Robot_Ctrl)
      .field("boss0_grid_obj", &Boss2_End_Platform::boss0_grid_obj)
      .property<bool>("reacted", [](const Boss2_End_Platform& b) { return b.reacted(); }, {})
      .op("ReActive_Player_Ctrl", &Boss2_End_Platform::ReActive_Player_Ctrl);
}

}  // namespace kc::game
