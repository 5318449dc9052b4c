/*
 * Keeps the visit count and the taken state in lit_prefs, so both outlast the scene load that ends
 * a visit.
 */
#include "game/platformer/core/key_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "game/platformer/core/lit_prefs.hpp"

namespace kc::game {

void Key_Manager::start() {
  // The third visit makes the count 3, the first value above 2. The member check3rdkey is a
  // separate switch on this object.
  if (check3rdkey && lit_prefs::read("check3rdkey") > 2 && lit_prefs::read("3rdkey") <= 0)
    if (Object* k = thirdkey_obj.get()) k->set_active(true);
}

void Key_Manager::CanCheck3rdKey() {
  lit_prefs::write("check3rdkey", lit_prefs::read("check3rdkey") + 1);
  engine().load_scene("0");
}

void Key_Manager::Key3Collected() {
  // Any value above 0 keeps the key hidden in start.
  lit_prefs::write("3rdkey", 6);
  if (Object* k = thirdkey_obj.get()) k->set_active(false);
}

KC_REFLECT(Key_Manager) {
  c.field("check3rdkey", &Key_Manager::check3rdkey)
      .field("thirdkey_obj", &Key_Manager::thirdkey_obj)
      .op("CanCheck3rdKey", &Key_Manager::CanCheck3rdKey)
      .op("Key3Collected", &Key_Manager::Key3Collected);
}

}  // namespace kc::game
