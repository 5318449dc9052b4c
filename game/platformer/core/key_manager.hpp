#pragma once
// The key checkpoint: every visit counts, and after three the hidden third
// key shows until it is taken.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Key_Manager : public Behaviour {
 public:
  bool check3rdkey = false;
  Ref<Object> thirdkey_obj;

  void start() override;
  void CanCheck3rdKey();
  void Key3Collected();
};

}  // namespace kc::game
