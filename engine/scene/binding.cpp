/*
 * Turns a "PATH:CLASS" target and an operation name into a live component reference plus its
 * reflection record, and later calls that operation. from_json does the lookups and argument
 * checks once, so an event only has to test that the target still exists. The invoke functions
 * report failure on standard error and return false instead of letting a FieldError reach the
 * event's sender.
 */
#include "engine/scene/binding.hpp"

#include <cstdio>

#include "engine/core/scene.hpp"

namespace kc {

bool Binding::invoke() const { return invoke_with(arg); }

bool Binding::invoke_with(const Json& value) const {
  Component* c = target.get();
  if (!c || !op) {
    std::fprintf(stderr, "a bound operation's target is gone\n");
    return false;
  }
  try {
    // The target's own scene is handed over to resolve references held in the value.
    op->call(*c, value, &c->scene());
  } catch (const FieldError& e) {
    std::fprintf(stderr, "%s.%s: %s\n", c->class_name().c_str(), op->name.c_str(), e.what());
    return false;
  }
  return true;
}

void invoke_all(const std::vector<Binding>& bindings) {
  // Copy: an operation may change the list it came from.
  auto copy = bindings;
  for (auto& b : copy) b.invoke();
}

void invoke_all_with(const std::vector<Binding>& bindings, const Json& value) {
  auto copy = bindings;
  // Each binding chooses its argument: the event's value when pass_value is set, otherwise its
  // stored arg.
  for (auto& b : copy) b.pass_value ? b.invoke_with(value) : b.invoke();
}

// A lost target or operation is written as null, which from_json refuses because it wants strings.
Json Codec<Binding>::to_json(const Binding& b) {
  Json j;
  Component* c = b.target.get();
  j["target"] = c ? Json(c->object().path() + ":" + c->class_name()) : Json(nullptr);
  j["op"] = b.op ? Json(b.op->name) : Json(nullptr);
  if (b.pass_value) j["value"] = true;
  else if (!b.arg.is_null()) j["arg"] = b.arg;
  return j;
}

void Codec<Binding>::from_json(Binding& b, const Json& j, const RefResolver* r) {
  if (!j.is_object()) throw FieldError("expected a binding {target, op, arg}, got " + describe_json_type(j));
  for (auto& [k, _] : j.items())
    if (k != "target" && k != "op" && k != "arg" && k != "value") throw FieldError("binding: unknown key \"" + k + "\"");
  if (!j.contains("target") || !j["target"].is_string()) throw FieldError("binding: \"target\" must be \"PATH:CLASS\"");
  if (!j.contains("op") || !j["op"].is_string()) throw FieldError("binding: \"op\" must name an operation");
  std::string target = j["target"].get<std::string>();
  // The first colon splits the text: "/Ctrl:Touch_Ctrl" gives path "/Ctrl" and class "Touch_Ctrl".
  size_t colon = target.find(':');
  if (colon == std::string::npos) throw FieldError("binding: target \"" + target + "\" must be \"PATH:CLASS\"");
  Object* o = resolve_object_ref(Json(target.substr(0, colon)), r);
  std::string cls = target.substr(colon + 1);
  Component* c = o->get_component(cls);
  if (!c) throw FieldError("binding: object " + o->path() + " has no " + cls);
  std::string opname = j["op"].get<std::string>();
  const OpInfo* op = c->class_info() ? c->class_info()->op(opname) : nullptr;
  if (!op) throw FieldError("binding: " + cls + " has no operation \"" + opname + "\"");
  // Filled in a local and moved into b last, so a throw leaves b as it was.
  Binding out;
  out.target = c;
  out.op = op;
  out.pass_value = j.value("value", false);
  if (j.contains("arg")) {
    if (op->arg == ArgKind::None) throw FieldError("binding: " + cls + "." + opname + " takes no argument");
    try {
      op->check_arg(j["arg"], r);
    } catch (const FieldError& e) {
      throw FieldError("binding: argument of " + cls + "." + opname + ": " + e.what());
    }
    out.arg = j["arg"];
  } else if (op->arg != ArgKind::None && !out.pass_value) {
    throw FieldError("binding: " + cls + "." + opname + " needs an argument (" + op->arg_type + ")");
  }
  b = std::move(out);
}

}  // namespace kc
