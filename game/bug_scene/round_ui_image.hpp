#pragma once
// Gives its screen image a generated rounded shape (a disc, a ring or a
// rounded panel), so the controls need no picture files.
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Round_Ui_Image : public Behaviour {
 public:
  int texture_size = 128;
  float corner = 0.5f;   // corner radius as a fraction of the half side; 1 = a disc
  float ring = 0.0f;     // 0: filled; else the width of an outline, as a fraction of the half side
  void awake() override;
};

}  // namespace kc::game
