/*
 * Turns one line of text into one line of JSON. The line is trimmed, split into words and matched
 * by its first word against the command table, and the handler's JSON object is merged in after
 * "ok". Handlers report failure by throwing, and handle() turns the exception into an "ok": false
 * answer, so a bad command does not end the session. Handlers get the Console itself and use it to
 * reach the engine, look up objects and components, and play frames.
 */
#include "engine/app/console.hpp"

#include "engine/app/console_args.hpp"
#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc {

using Json = nlohmann::json;
using console_args::after_words;
using console_args::trim;

Console::Console(Engine& engine) : engine_(engine) {
  add_console_commands(*this);
  add({"help", "help", [](Console& c, const std::vector<std::string>&, const std::string&) -> Json {
         Json usages = Json::array();
         for (const Command& cmd : c.commands()) usages.push_back(cmd.usage);
         return {{"commands", usages}};
       }});
}

void Console::add(Command command) {
  // index_ holds positions in commands_, so a replacement keeps its slot and the order `help`
  // lists stays the same.
  if (auto it = index_.find(command.name); it != index_.end()) {
    commands_[it->second] = std::move(command);
    return;
  }
  // Must come before the push: the name is still readable, and the current size is the slot the
  // command is about to take.
  index_[command.name] = commands_.size();
  commands_.push_back(std::move(command));
}

std::optional<std::string> Console::handle(const std::string& raw) {
  std::string line = trim(raw);
  if (line.empty() || line[0] == '#') return std::nullopt;
  Json answer;
  try {
    std::vector<console_args::Word> words = console_args::split_words(line);
    std::vector<std::string> args;
    for (size_t i = 1; i < words.size(); ++i) args.push_back(std::move(words[i].text));
    answer = dispatch(words[0].text, args, after_words(line, 1));
    // Handlers with nothing to report return null, which becomes an empty object and so a plain
    // {"ok":true}.
    if (!answer.is_object()) answer = Json::object();
    Json out = {{"ok", true}};
    for (auto& [k, v] : answer.items()) out[k] = v;
    // With the replace handler, invalid UTF-8 from a name or file becomes a replacement character;
    // the default handler would throw here.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Json out = {{"ok", false}, {"error", e.what()}};
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

Json Console::dispatch(const std::string& cmd, const std::vector<std::string>& args, const std::string& rest) {
  auto it = index_.find(cmd);
  if (it == index_.end()) throw Error("unknown command " + cmd);
  const Command& c = commands_[it->second];
  try {
    return c.handler(*this, args, rest);
  } catch (const Usage&) {
    // Usage is not a std::exception, so handle() would not catch it; it has to become an Error
    // here, where the command's usage is known.
    throw Error("usage: " + c.usage);
  }
}

Object& Console::object_at(const std::string& path) {
  Scene* s = engine_.scene();
  if (!s) throw Error("no scene is loaded");
  Object* o = s->find(path);
  if (!o) throw Error("no object at path " + path);
  return *o;
}

Component& Console::component_at(const std::string& address) {
  Scene* s = engine_.scene();
  if (!s) throw Error("no scene is loaded");
  // The first colon divides the address: "UI/Score:Label" is class "Label" on the object at
  // "UI/Score". Without a colon the whole address is a class, looked up across the scene.
  size_t colon = address.find(':');
  if (colon != std::string::npos) {
    Object& o = object_at(address.substr(0, colon));
    std::string cls = address.substr(colon + 1);
    Component* c = o.get_component(cls);
    if (!c) throw Error("object " + o.path() + " has no " + cls);
    return *c;
  }
  const ClassInfo* info = Registry::instance().find(address);
  if (!info) throw Error("unknown class " + address);
  Component* c = s->find_instance(*info);
  if (!c) throw Error("the scene has no " + address);
  return *c;
}

void Console::frame() {
  if (frame_runner_) frame_runner_();
  else engine_.frame();
}

Json Console::run_frames(int n) {
  // quit_ is tested before each frame, so a quit requested during a frame stops the rest. With n =
  // 0 nothing is played and only the current state is reported.
  for (int i = 0; i < n && !quit_; ++i) frame();
  Scene* s = engine_.scene();
  return {{"frame", engine_.clock().frame}, {"time", engine_.time().time}, {"scene", s ? Json(s->name()) : Json(nullptr)}};
}

}  // namespace kc
