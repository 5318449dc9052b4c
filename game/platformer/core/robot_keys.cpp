/*
 * Polls the keyboard each frame and forwards it to the robot's own jump and turn calls, so keys
 * and on-screen controls share one path. Visibility of the panel gates the charge and the turns,
 * and the turn buttons gate the turns further.
 */
#include "game/platformer/core/robot_keys.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "game/platformer/core/robot_ctrl.hpp"

namespace kc::game {

void Robot_Keys::update() {
  Robot_Ctrl* robot = m_Robot_Ctrl.get();
  if (!robot) return;
  Input& in = input();
  // An unset reference counts as shown, so the keys also work without a panel.
  const bool panel = !ctrl_panel || ctrl_panel->active_in_hierarchy();
  // A release always goes through, so a charge never stays held.
  if (in.key_up("Space")) robot->Jump_Action(true);
  if (!panel) return;
  if (in.key_down("Space")) robot->Jump_Action(false);
  const bool turns = !turn_btns || turn_btns->active_in_hierarchy();
  if (!turns) return;
  if (in.key_down("A") || in.key_down("Left")) robot->Turn_Around(false);
  if (in.key_down("D") || in.key_down("Right")) robot->Turn_Around(true);
}

KC_REFLECT(Robot_Keys) {
  c.field("m_Robot_Ctrl", &Robot_Keys::m_Robot_Ctrl)
      .field("ctrl_panel", &Robot_Keys::ctrl_panel)
      .field("turn_btns", &Robot_Keys::turn_btns);
}

}  // namespace kc::game
