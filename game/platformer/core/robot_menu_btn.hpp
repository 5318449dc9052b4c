#pragma once
// A page button of the upgrade menu: swaps the pages it opens and closes by
// scaling them in and out.
#include <vector>

#include "engine/core/behaviour.hpp"

namespace kc::game {

class Robot_Menu_Btn : public Behaviour {
 public:
  Ref<Transform> btn_back_trans;
  std::vector<Ref<Object>> open_objs_trans;
  std::vector<Ref<Object>> close_objs_trans;
  bool is_doing = false;

  void start() override;
  void Hit_Usual_Btn();

 private:
  Routine Swap();
};

}  // namespace kc::game
