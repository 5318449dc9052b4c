#pragma once
// Boss 0's clean-up plate: takes the temporary platforms down, calms the
// bird and shows its grid.
#include "engine/core/behaviour.hpp"

namespace kc {
class MeshRenderer;
}

namespace kc::game {

class Boss0_Btn_Ctrl;
class Boss0_Ctrl;

class Clean_Boss0_Platform_Btn : public Behaviour {
 public:
  Ref<Boss0_Btn_Ctrl> m_Boss0_Btn_Ctrl;
  Ref<Boss0_Ctrl> m_Boss0_Ctrl;
  Ref<MeshRenderer> grid_rend;

  void start() override;
  void on_collision_enter(const Collision& c) override;
};

}  // namespace kc::game
