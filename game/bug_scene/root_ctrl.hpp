#pragma once
// The bug scene's root: wires the bug to the camera, the controls and the key
// once every behaviour of the scene has started.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class New_Cam_Ctrl;
class Bugs_UI_Ctrl;
class Key0_Ctrl;
class Bugs_Ctrl;

class Root_Ctrl : public Behaviour {
 public:
  Ref<New_Cam_Ctrl> cam_ctrl;
  Ref<Bugs_UI_Ctrl> bugs_ui_ctrl;
  Ref<Key0_Ctrl> key0_Ctrl;
  Ref<Bugs_Ctrl> now_Bugs_Ctrl;

  void start() override;
  void Set_New_Robot();
};

}  // namespace kc::game
