/*
 * Turns the command line into a running game: flags become options, options become engine
 * settings, and one engine with its layers is handed to one of three loops. A run with a window
 * goes to run_window, with or without --console; a headless console run answers lines from
 * standard input; a plain headless run steps frames until a game-time limit. Whatever can stop the
 * start cheaply, such as bad flags, a missing display or missing scenes, is checked before the
 * engine is built. A bad command line exits with 2, the other failed checks with 1.
 */
#include "engine/app/app.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>

#include "engine/app/console.hpp"
#include "engine/app/console_stdin.hpp"
#include "engine/app/install.hpp"
#include "engine/app/scene_names.hpp"
#include "engine/app/window.hpp"
#include "engine/app/window_runner.hpp"
#include "engine/io/data_locations.hpp"

namespace kc {

namespace {

// The whole string must be used, so "1.5s" is refused although stod reads 1.5 from it. Empty or
// out-of-range text makes stod throw, which becomes false. Signs and exponents pass, so callers
// check the range; out may have changed even when the answer is false.
bool parse_number(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// Digits only, within 64 bits: "1e3", "-1" and "1.5" are refused, not bent.
bool parse_seed(const std::string& s, std::uint64_t& out) {
  // The empty test is needed because all_of is true for an empty range.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  // Twenty digits can still overflow: 18446744073709551616 is one too many, and from_chars reports
  // it through ec without touching out.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string app_help() {
  return "keycube [--headless] [--console] [--data-dir DIR] [--seed N] [--fixed-dt S] [--screen WxH]\n"
         "        [--draw] [--scene NAME] [--run SECONDS] [--help]\n"
         "  --headless      draw off screen (EGL), no window\n"
         "  --console       read automation commands from standard input, one JSON answer per line;\n"
         "                  with a window the game plays on in real time meanwhile\n"
         "  --data-dir DIR  the data folder (default $XDG_DATA_HOME/keycube; a fresh temporary one\n"
         "                  for a headless or console run)\n"
         "  --seed N        seed of the random source (default: 1 with --console, else from the\n"
         "                  system's entropy)\n"
         "  --fixed-dt S    fixed frame time in seconds (default 1/60 headless; real time in a window)\n"
         "  --screen WxH    screen size in pixels (default 1080x1920 headless, 540x960 window)\n"
         "  --draw          draw every headless frame as the window does (for timing)\n"
         "  --scene NAME    the first scene (default 0, the hub)\n"
         "  --run SECONDS   headless without --console: run that much game time, then quit\n"
         "  --help          this text\n"
         "Any --flag VALUE may also be written --flag=VALUE.\n"
         "keys in the window:\n"
         "  F11             fullscreen on and off\n"
         "  M               all sound off and on (kept for the next start)\n"
         "  Esc             back, where the scene has a back button\n"
         "environment:\n"
         "  KEYCUBE_SCENES  folder of scene descriptions, before the installed ones\n"
         "                  (../share/keycube/scenes beside the program) and the build tree's\n"
         "  KEYCUBE_ASSETS  folder of generated pictures and sounds, looked up the same way\n";
}

// Stops at the first bad flag with error set; options read before it stay written in o, so o is
// not to be used after false. A repeated flag overwrites the earlier value.
bool parse_app_options(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    // "--flag=value" is the same as "--flag value".
    std::string a = args[i];
    // Optional rather than a plain string, so "--seed=" (an empty value) differs from "--seed"
    // (take the next argument).
    std::optional<std::string> inline_value;
    if (a.rfind("--", 0) == 0) {
      // Splits at the first "=", so a value may hold more of them: "--data-dir=/a=b" gives "/a=b".
      if (size_t eq = a.find('='); eq != std::string::npos) {
        inline_value = a.substr(eq + 1);
        a = a.substr(0, eq);
      }
    }
    // Taking the next argument moves i, which keeps the loop from reading the value as a flag. The
    // pointer leads into inline_value or args, so it is good for this pass of the loop only. The
    // next argument is taken even if it starts with a dash.
    auto value = [&](const char* flag) -> const std::string* {
      if (inline_value) return &*inline_value;
      if (i + 1 >= args.size()) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    auto no_value = [&]() {
      if (inline_value) error = a + " takes no value";
      return !inline_value;
    };
    double d = 0;
    if (a == "--headless") {
      if (!no_value()) return false;
      o.headless = true;
    } else if (a == "--console") {
      if (!no_value()) return false;
      o.console = true;
    } else if (a == "--draw") {
      if (!no_value()) return false;
      o.draw = true;
    } else if (a == "--help" || a == "-h") {
      if (!no_value()) return false;
      o.help = true;
    } else if (a == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return false;
      if (v->empty()) { error = "--data-dir needs a folder"; return false; }
      o.data_dir = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return false;
      if (!parse_seed(*v, o.seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, got \"" + *v + "\"";
        return false;
      }
      o.seed_given = true;
    } else if (a == "--fixed-dt") {
      auto v = value("--fixed-dt");
      if (!v) return false;
      // Written as !(d > 0) so that NaN is refused along with zero and negatives.
      if (!parse_number(*v, d) || !(d > 0) || d > 10) { error = "--fixed-dt needs seconds above 0"; return false; }
      o.fixed_dt = static_cast<float>(d);
    } else if (a == "--screen") {
      auto v = value("--screen");
      if (!v) return false;
      int w = 0, h = 0;
      char x = 0;
      // The %c catches the separator: "1080x1920" fills all three, while "1080*1920" also fills
      // three and fails on x != 'x'. Locals are read first, so a refused size leaves o as it was.
      if (std::sscanf(v->c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 16 || h < 16 || w > 8192 || h > 8192) {
        error = "--screen needs WxH, for example 1080x1920";
        return false;
      }
      o.screen_w = w;
      o.screen_h = h;
      o.screen_given = true;
    } else if (a == "--scene") {
      auto v = value("--scene");
      if (!v) return false;
      o.scene = *v;
      // Kept apart from the name because a headless console run loads a first scene only when one
      // was asked for.
      o.scene_given = true;
    } else if (a == "--run") {
      auto v = value("--run");
      if (!v) return false;
      // Zero is allowed; refusing negatives leaves them free to mean "not given" in run_app.
      if (!parse_number(*v, d) || d < 0) { error = "--run needs seconds"; return false; }
      o.run_seconds = d;
    } else {
      error = "unknown flag " + args[i];
      return false;
    }
  }
  return true;
}

// The flag decides, not the value, so "--seed 0" really gives 0. Entropy is called only when
// neither a seed nor --console settles it, and comes in as a function so a caller can pass a fixed
// source.
std::uint64_t choose_seed(const AppOptions& o, std::uint64_t (*entropy)()) {
  if (o.seed_given) return o.seed;
  if (o.console) return 1;
  return entropy();
}

std::uint64_t system_entropy() {
  std::random_device rd;
  // Two 32-bit draws fill the high and low halves. The cast comes before the shift, since shifting
  // a 32-bit value by 32 is undefined.
  return (static_cast<std::uint64_t>(rd()) << 32) ^ static_cast<std::uint64_t>(rd());
}

namespace {

// The one place the executable's engine gets its parts, in this order: scene
// building, screen UI, drawing, sound.
void install_engine(Engine& engine, const AppOptions& o) {
  install_scene_builder(engine);
  install_ui(engine);
  std::string error;
  // A drawing failure is reported but not fatal: sound is still installed and the run goes on.
  if (!install_render(engine, o.headless, &error)) {
    std::fprintf(stderr, "no headless drawing: %s\n", error.c_str());
    std::fprintf(stderr, "an engine layer could not start; going on without it\n");
  }
  install_audio(engine, o.headless);
}

// Without a display a window build would spin an invisible window at full
// speed; it says so before anything starts instead.
bool display_missing(const AppOptions& o) {
  if (o.headless) return false;
  const std::string why =
      no_display_reason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER"), nullptr);
  // An empty reason means a window can be opened.
  if (why.empty()) return false;
  report_no_window(why);
  return true;
}

int run_console(Engine& engine, const AppOptions& o) {
  Console console(engine);
  if (o.scene_given) {
    std::string err;
    if (!load_named_scene(engine, o.scene, err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
  }
  // Quit is tested before getline, so a quit command ends the loop without waiting for another
  // line. End of input also ends it, with exit code 0.
  std::string line;
  while (!console.quit_requested() && std::getline(std::cin, line)) serve_line(console, line, stdout);
  return 0;
}

}  // namespace

int run_app(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  AppOptions o;
  std::string error;
  if (!parse_app_options(args, o, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), app_help().c_str());
    return 2;
  }
  // Looked at after the whole line has parsed, so "--help --bogus" is an error, but before the
  // display check, so help works without a display.
  if (o.help) {
    std::fputs(app_help().c_str(), stdout);
    return 0;
  }
  if (display_missing(o)) return 1;
  EngineOptions eo;
  eo.headless = o.headless;
  eo.seed = choose_seed(o, system_entropy);
  eo.draw_every_frame = o.draw;
  if (!o.screen_given && !o.headless) {
    o.screen_w = 540;
    o.screen_h = 960;
  }
  eo.screen_width = o.screen_w;
  eo.screen_height = o.screen_h;
  // A given time wins; otherwise headless gets 1/60 and a window 0, which stands for real time.
  eo.frame_dt = o.fixed_dt > 0 ? o.fixed_dt : (o.headless ? 1.0f / 60.0f : 0.0f);
  // A script never touches the player's own data unless it names the folder.
  if (!o.data_dir.empty()) eo.data_dir = o.data_dir;
  else if (!o.headless && !o.console) eo.data_dir = DataFolder::default_root();
  // Without scenes there is nothing to run; without assets the scenes run
  // with blank faces and no sound, which the player should hear about.
  const DataLocation scenes = locate_data(DataKind::Scenes);
  // Missing scenes end the run, while missing assets below only print a warning.
  if (!scenes.dir) {
    std::fprintf(stderr, "%s\n", scenes.error.c_str());
    return 1;
  }
  eo.scene_dirs = {*scenes.dir};
  if (const DataLocation assets = locate_data(DataKind::Assets); !assets.dir)
    std::fprintf(stderr, "%s: pictures and sounds are missing\n", assets.error.c_str());
  Engine engine(eo);
  install_engine(engine, o);
  // The window test comes first, so --console without --headless goes to run_window and not to
  // run_console.
  if (!o.headless) return run_window(engine, o);
  if (o.console) return run_console(engine, o);
  std::string err;
  if (!load_named_scene(engine, o.scene, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  // Below 0 means --run was not given, and 10 seconds of game time are used.
  double end = o.run_seconds < 0 ? 10.0 : o.run_seconds;
  while (engine.time().time < end) engine.frame();
  return 0;
}

}  // namespace kc
