/*
 * Polls four keys on each fixed step and sends the matching pad's button name to the craft that
 * pad steers.
 */
#include "game/trail_game/key_pad_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "game/trail_game/collision_btn_ctrl.hpp"
#include "game/trail_game/ship_ctrl.hpp"

namespace kc::game {

void Key_Pad_Ctrl::fixed_update() {
  const Input& in = input();
  // A missing pad or a pad with no craft to steer ignores the key. Two held keys give two Ctrl
  // calls, in the order read below.
  auto press = [](const Ref<Collision_Btn_Ctrl>& pad) {
    if (Collision_Btn_Ctrl* p = pad.get())
      if (Ship_Ctrl* ship = p->steered()) ship->Ctrl(p->my_btn_name);
  };
  // One command per step, as a pad gives: the last key read wins.
  if (in.key("W")) press(up_pad);
  if (in.key("S")) press(down_pad);
  if (in.key("A")) press(left_pad);
  if (in.key("D")) press(right_pad);
}

KC_REFLECT(Key_Pad_Ctrl) {
  c.field("up_pad", &Key_Pad_Ctrl::up_pad)
      .field("left_pad", &Key_Pad_Ctrl::left_pad)
      .field("down_pad", &Key_Pad_Ctrl::down_pad)
      .field("right_pad", &Key_Pad_Ctrl::right_pad);
}

}  // namespace kc::game
