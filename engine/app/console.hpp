#pragma once
// The automation console: one command per line in, one line of JSON out.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kc {

class Engine;
class Component;
class Object;

class Console {
 public:
  using Json = nlohmann::json;
  // args: the words after the command; rest: the raw text after the command.
  using Handler = std::function<Json(Console&, const std::vector<std::string>& args, const std::string& rest)>;

  explicit Console(Engine& engine);

  // The answer line for one input line; nothing for a blank or '#' line.
  std::optional<std::string> handle(const std::string& line);
  bool quit_requested() const { return quit_; }
  Engine& engine() { return engine_; }

  // Commands other layers add (the drawing layer adds screenshot, click, ...).
  static void register_command(const std::string& name, Handler handler);

  // Helpers for handlers.
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  Object& object_at(const std::string& path);
  Component& component_at(const std::string& address);  // CLASS or PATH:CLASS
  Json run_frames(int n);

 private:
  Json dispatch(const std::string& cmd, const std::vector<std::string>& args, const std::string& rest);
  Engine& engine_;
  bool quit_ = false;
};

}  // namespace kc
