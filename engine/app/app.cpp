#include "engine/app/app.hpp"

#include <cstdio>
#include <iostream>

#include "engine/app/console.hpp"
#include "engine/app/install.hpp"
#include "engine/app/window_runner.hpp"

namespace kc {

namespace {

bool parse_number(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string app_help() {
  return "keycube [--headless] [--console] [--data-dir DIR] [--seed N] [--fixed-dt S] [--screen WxH]\n"
         "        [--draw] [--scene NAME] [--run SECONDS] [--help]\n"
         "  --headless      draw off screen (EGL), no window\n"
         "  --console       read automation commands from standard input, one JSON answer per line\n"
         "  --data-dir DIR  the data folder (default $XDG_DATA_HOME/keycube; a fresh temporary one\n"
         "                  for a headless run)\n"
         "  --seed N        seed of the random source (default 1)\n"
         "  --fixed-dt S    fixed frame time in seconds (default 1/60 headless; real time in a window)\n"
         "  --screen WxH    screen size in pixels (default 1080x1920 headless, 540x960 window)\n"
         "  --draw          draw every headless frame as the window does (for timing)\n"
         "  --scene NAME    the first scene (default 0, the hub)\n"
         "  --run SECONDS   headless without --console: run that much game time, then quit\n"
         "  --help          this text\n";
}

bool parse_app_options(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    double d = 0;
    if (a == "--headless") o.headless = true;
    else if (a == "--console") o.console = true;
    else if (a == "--draw") o.draw = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return false;
      o.data_dir = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return false;
      if (!parse_number(*v, d) || d < 0) { error = "--seed needs a whole number"; return false; }
      o.seed = static_cast<std::uint64_t>(d);
    } else if (a == "--fixed-dt") {
      auto v = value("--fixed-dt");
      if (!v) return false;
      if (!parse_number(*v, d) || !(d > 0) || d > 10) { error = "--fixed-dt needs seconds above 0"; return false; }
      o.fixed_dt = static_cast<float>(d);
    } else if (a == "--screen") {
      auto v = value("--screen");
      if (!v) return false;
      int w = 0, h = 0;
      char x = 0;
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
    } else if (a == "--run") {
      auto v = value("--run");
      if (!v) return false;
      if (!parse_number(*v, d) || d < 0) { error = "--run needs seconds"; return false; }
      o.run_seconds = d;
    } else {
      error = "unknown flag " + a;
      return false;
    }
  }
  return true;
}

namespace {

// The one place the executable's engine gets its parts, in this order: scene
// building, screen UI, drawing, sound.
void install_engine(Engine& engine, const AppOptions& o) {
  install_scene_builder(engine);
  install_ui(engine);
  std::string error;
  if (!install_render(engine, o.headless, &error)) {
    std::fprintf(stderr, "no headless drawing: %s\n", error.c_str());
    std::fprintf(stderr, "an engine layer could not start; going on without it\n");
  }
  install_audio(engine, o.headless);
}

int run_console(Engine& engine) {
  Console console(engine);
  std::string line;
  while (!console.quit_requested() && std::getline(std::cin, line)) {
    if (auto answer = console.handle(line)) {
      std::fwrite(answer->data(), 1, answer->size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    }
  }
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
  if (o.help) {
    std::fputs(app_help().c_str(), stdout);
    return 0;
  }
  EngineOptions eo;
  eo.headless = o.headless;
  eo.seed = o.seed;
  eo.draw_every_frame = o.draw;
  if (!o.screen_given && !o.headless) {
    o.screen_w = 540;
    o.screen_h = 960;
  }
  eo.screen_width = o.screen_w;
  eo.screen_height = o.screen_h;
  eo.frame_dt = o.fixed_dt > 0 ? o.fixed_dt : (o.headless ? 1.0f / 60.0f : 0.0f);
  if (!o.data_dir.empty()) eo.data_dir = o.data_dir;
  else if (!o.headless) eo.data_dir = DataFolder::default_root();
  Engine engine(eo);
  install_engine(engine, o);
  if (o.console) return run_console(engine);
  if (o.headless) {
    std::string err;
    if (!engine.load_scene_now(o.scene, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
    double end = o.run_seconds < 0 ? 10.0 : o.run_seconds;
    while (engine.time().time < end) engine.frame();
    return 0;
  }
  return run_window(engine, o);
}

}  // namespace kc
