/*
 * Looks up boss 0's button controller and its boss controller at start, then drives both when the
 * player touches the plate. There is no latch, so each new contact of the player repeats the whole
 * clean-up.
 */
#include "game/platformer/bosses/clean_boss0_platform_btn.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/bosses/boss0_btn_ctrl.hpp"
#include "game/platformer/bosses/boss0_ctrl.hpp"

namespace kc::game {

void Clean_Boss0_Platform_Btn::start() {
  if (MeshRenderer* g = grid_rend.get()) g->set_enabled(false);
  // These lookups replace whatever was assigned to the two reflected fields.
  m_Boss0_Btn_Ctrl = scene().find_instance<Boss0_Btn_Ctrl>();
  m_Boss0_Ctrl = scene().find_instance<Boss0_Ctrl>();
}

void Clean_Boss0_Platform_Btn::on_collision_enter(const Collision& c) {
  Object* o = c.other.get();
  if (!o || o->tag() != "Player") return;
  // Either controller may be absent; the other one and the grid are still handled.
  if (Boss0_Btn_Ctrl* plate = m_Boss0_Btn_Ctrl.get()) plate->Do_Clean_Platform();
  if (Boss0_Ctrl* boss = m_Boss0_Ctrl.get()) boss->Stop_Action();
  if (MeshRenderer* g = grid_rend.get()) g->set_enabled(true);
}

KC_REFLECT(Clean_Boss0_Platform_Btn) {
  c.field("m_Boss0_Btn_Ctrl", &Clean_Boss0_Platform_Btn::m_Boss0_Btn_Ctrl)
      .field("m_Boss0_Ctrl", &Clean_Boss0_Platform_Btn::m_Boss0_Ctrl)
      .field("grid_rend", &Clean_Boss0_Platform_Btn::grid_rend);
}

}  // namespace kc::game
