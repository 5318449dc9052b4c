#pragma once
// Gives its object's renderer the magic box's model: a chest whose lid opens
// with blend shape 0 ("open"), hinged at the back top edge.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Lid_Box_Mesh : public Behaviour {
 public:
  void awake() override;
};

}  // namespace kc::game
