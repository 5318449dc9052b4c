#pragma once
// The automation console: one command per line in, one line of JSON out.
// Commands are a table of {name, usage, handler}; the engine's parts add
// theirs where the engine is put together (install.hpp), and `help` lists
// every usage.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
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
  struct Command {
    std::string name;
    std::string usage;  // "load SCENE": the name and its arguments
    Handler handler;
  };

  // A console with every command of the engine's parts.
  explicit Console(Engine& engine);

  // The answer line for one input line; nothing for a blank or '#' line.
  std::optional<std::string> handle(const std::string& line);
  bool quit_requested() const { return quit_; }
  void request_quit() { quit_ = true; }
  Engine& engine() { return engine_; }

  // Adds a command, or replaces the one of that name in its place.
  void add(Command command);
  const std::vector<Command>& commands() const { return commands_; }

  // Helpers for handlers.
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // Thrown by a handler given too few words: answered with the command's usage.
  struct Usage {};
  Object& object_at(const std::string& path);
  Component& component_at(const std::string& address);  // CLASS or PATH:CLASS
  Json run_frames(int n);
  // One frame of the game, as the loop around the console runs it: a bare
  // engine frame headless, a drawn, shown and paced one in a window.
  void frame();
  void set_frame_runner(std::function<void()> runner) { frame_runner_ = std::move(runner); }

 private:
  Json dispatch(const std::string& cmd, const std::vector<std::string>& args, const std::string& rest);
  Engine& engine_;
  std::vector<Command> commands_;
  std::unordered_map<std::string, std::size_t> index_;
  std::function<void()> frame_runner_;
  bool quit_ = false;
};

}  // namespace kc
