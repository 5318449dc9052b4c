#pragma once
// Press flag of one on-screen control: down from the moment a pointer goes
// down on it until that pointer is released.
#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

// The press/release relay of an element, added when the element has none.
PointerRelay& relay_of(Object& element);

class EventTest : public Behaviour {
 public:
  bool isDown = false;

  void start() override;
  void OnClickDown(Ref<Object> go);
  void OnClickUp(Ref<Object> go);
};

}  // namespace kc::game
