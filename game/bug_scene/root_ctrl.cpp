/*
 * Looks up the bug scene's controllers by type at start, then hands the bug to them in one delayed
 * step. That step reads the stored references again and tests each for null, so a scene that lacks
 * one of them still gets the others wired.
 */
#include "game/bug_scene/root_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "game/bug_scene/bugs_ctrl.hpp"
#include "game/bug_scene/bugs_ui_ctrl.hpp"
#include "game/bug_scene/key0_ctrl.hpp"
#include "game/bug_scene/new_cam_ctrl.hpp"

namespace kc::game {

void Root_Ctrl::start() {
  game_time().target_frame_rate = 60;
  scene().set_landscape(true);
  cam_ctrl = scene().find_instance<New_Cam_Ctrl>();
  bugs_ui_ctrl = scene().find_instance<Bugs_UI_Ctrl>();
  key0_Ctrl = scene().find_instance<Key0_Ctrl>();
  now_Bugs_Ctrl = scene().find_instance<Bugs_Ctrl>();
  // Ten frames on, every behaviour of the scene has run its own start-up.
  invoke("Set_New_Robot", 10 * game_time().delta_time);
}

void Root_Ctrl::Set_New_Robot() {
  Bugs_Ctrl* bug = now_Bugs_Ctrl.get();
  Transform* root = bug ? &bug->transform() : nullptr;
  const int children = root ? root->child_count() : 0;
  // The camera gets the bug's first child and the key its last, so with a single child both get
  // the same one. A missing or childless bug sends the camera null and leaves the key uncalled.
  if (New_Cam_Ctrl* cam = cam_ctrl.get()) cam->Set_Cam_Target(children > 0 ? root->child(0) : nullptr);
  if (Bugs_UI_Ctrl* ui = bugs_ui_ctrl.get()) ui->Set_Bugs_UI_Ctrl(bug);
  if (bug) bug->Init_Bugs_Ctrl();
  if (Key0_Ctrl* key = key0_Ctrl.get(); key && children > 0) key->Set_Aim_Tran(root->child(children - 1), 1);
}

KC_REFLECT(Root_Ctrl) {
  c.field("cam_ctrl", &Root_Ctrl::cam_ctrl)
      .field("bugs_ui_ctrl", &Root_Ctrl::bugs_ui_ctrl)
      .field("key0_Ctrl", &Root_Ctrl::key0_Ctrl)
      .field("now_Bugs_Ctrl", &Root_Ctrl::now_Bugs_Ctrl)
      .op("Set_New_Robot", &Root_Ctrl::Set_New_Robot);
}

}  // namespace kc::game
