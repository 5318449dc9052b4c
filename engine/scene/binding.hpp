#pragma once
// A UI event bound in a scene description to a public operation of a
// behaviour, with no argument or one simple argument.
#include <string>
#include <vector>

#include "engine/core/reflection.hpp"

namespace kc {

struct Binding {
  Ref<Component> target;
  const OpInfo* op = nullptr;
  Json arg;                // the bound argument (null when none)
  bool pass_value = false; // the event's own value is the argument (sliders)

  // Calls the operation; false (and a line on standard error) when the target is gone.
  bool invoke() const;
  bool invoke_with(const Json& value) const;
};

void invoke_all(const std::vector<Binding>& bindings);
void invoke_all_with(const std::vector<Binding>& bindings, const Json& value);

// {"target": "/Ctrl:Touch_Ctrl", "op": "Judge_Answer", "arg": true}
// {"target": "/Panel:Painter_UI", "op": "Set_Size", "value": true}  (the slider's value)
template <>
struct Codec<Binding> {
  static std::string type_name() { return "binding"; }
  static Json to_json(const Binding& b);
  static void from_json(Binding& b, const Json& j, const RefResolver* r);
  static void copy(const Binding& s, Binding& d, const RemapTable& m) {
    d = s;
    d.target = m.map(s.target.get());
  }
};

}  // namespace kc
