#include "game/trail_game/ship_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/trail_game/record_and_replay.hpp"

namespace kc::game {

void Ship_Ctrl::start() {
  ship_tran = &transform();
  Start_Action();
}

void Ship_Ctrl::Start_Action() {
  start_act = true;
  if (!has_Record_And_Replay) return;
  if (auto* rec = scene().find_instance<Record_And_Replay>()) rec->Start_New_Hero(&transform(), ship_color);
}

void Ship_Ctrl::Ctrl(std::string btn_name) {
  if (btn_name == "left") btn_state = 1;
  else if (btn_name == "right") btn_state = 2;
  else if (btn_name == "up") btn_state = 3;
  else if (btn_name == "down") btn_state = 4;
}

void Ship_Ctrl::fixed_update() {
  if (!start_act) return;
  // While time is wound back the recorder places every craft; flying on
  // between its placements would only make them creep while the slider rests.
  // A pause holds the craft too: flown unrecorded, its replay would jump.
  if (auto* rec = scene().find_instance<Record_And_Replay>(); rec && (rec->rewinding() || rec->is_pause)) {
    btn_state = 0;
    return;
  }
  Transform& t = transform();
  const float a = kTurnRate * game_time().fixed_delta_time;
  switch (btn_state) {
    case 1: t.rotate(kUp, -a, Space::Self); break;
    case 2: t.rotate(kUp, a, Space::Self); break;
    case 3: t.rotate(kRight, -a, Space::Self); break;
    case 4: t.rotate(kRight, a, Space::Self); break;
    default: break;
  }
  btn_state = 0;
  t.set_position(t.position() + t.forward() * (kSpeed * game_time().fixed_delta_time));
}

KC_REFLECT(Ship_Ctrl) {
  c.field("ship_tran", &Ship_Ctrl::ship_tran)
      .field("start_act", &Ship_Ctrl::start_act)
      .field("has_Record_And_Replay", &Ship_Ctrl::has_Record_And_Replay)
      .field("ship_color", &Ship_Ctrl::ship_color)
      .field("btn_state", &Ship_Ctrl::btn_state)
      .op("Start_Action", &Ship_Ctrl::Start_Action)
      .op("Ctrl", &Ship_Ctrl::Ctrl);
}

}  // namespace kc::game
