/*
 * Connects an element's pointer relay to isDown by appending bindings that call this class's own
 * reflected ops.
 */
#include "game/bug_scene/event_relay.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/scene/binding.hpp"

namespace kc::game {

PointerRelay& relay_of(Object& element) {
  if (auto* r = element.get_component<PointerRelay>()) return *r;
  return *element.add_component<PointerRelay>();
}

namespace {

Binding bind_own_op(EventTest& self, const char* op_name) {
  Binding b;
  b.target = &self;
  // The name must match an op registered under KC_REFLECT below; without class info the op stays
  // null.
  b.op = self.class_info() ? self.class_info()->op(op_name) : nullptr;
  b.arg = Json(self.object().path());
  return b;
}

}  // namespace

// Appends on every call, so a second run would bind both handlers twice.
void EventTest::start() {
  PointerRelay& relay = relay_of(object());
  relay.on_pointer_down.push_back(bind_own_op(*this, "OnClickDown"));
  relay.on_pointer_up.push_back(bind_own_op(*this, "OnClickUp"));
}

void EventTest::OnClickDown(Ref<Object>) { isDown = true; }
void EventTest::OnClickUp(Ref<Object>) { isDown = false; }

KC_REFLECT(EventTest) {
  c.field("isDown", &EventTest::isDown).op("OnClickDown", &EventTest::OnClickDown).op("OnClickUp", &EventTest::OnClickUp);
}

}  // namespace kc::game
