#include "engine/app/console.hpp"

#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/io/png_codec.hpp"

namespace kc {

namespace {

using Json = nlohmann::json;

// The most frames one command runs: beyond it the command is refused, not cut short.
constexpr double kMaxFrames = 10000000;

void check_frames(double frames) {
  if (frames > kMaxFrames) throw Console::Error("at most 10000000 frames per command");
}

std::map<std::string, Console::Handler>& extra_commands() {
  static std::map<std::string, Console::Handler> m;
  return m;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The text after the first `n` words.
std::string after_words(const std::string& s, int n) {
  size_t i = 0;
  for (int w = 0; w < n; ++w) {
    i = s.find_first_not_of(" \t", i);
    if (i == std::string::npos) return "";
    i = s.find_first_of(" \t", i);
    if (i == std::string::npos) return "";
  }
  return trim(s.substr(i));
}

double to_number(const std::string& s, const char* what) {
  try {
    size_t used = 0;
    double d = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(d)) throw 0;
    return d;
  } catch (...) {
    throw Console::Error(std::string(what) + " must be a number, got \"" + s + "\"");
  }
}

int to_int(const std::string& s, const char* what) {
  double d = to_number(s, what);
  if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) throw Console::Error(std::string(what) + " must be a whole number");
  return static_cast<int>(d);
}

void need(const std::vector<std::string>& args, size_t n, const char* usage) {
  if (args.size() < n) throw Console::Error(std::string("usage: ") + usage);
}

// A value: JSON when it parses, else the bare text as a string.
Json parse_value(const std::string& text) {
  if (text.empty()) return nullptr;
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return Json(text);
  return j;
}

Json vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

Console::Console(Engine& engine) : engine_(engine) {}

void Console::register_command(const std::string& name, Handler handler) { extra_commands()[name] = std::move(handler); }

std::optional<std::string> Console::handle(const std::string& raw) {
  std::string line = trim(raw);
  if (line.empty() || line[0] == '#') return std::nullopt;
  std::istringstream ss(line);
  std::string cmd;
  ss >> cmd;
  std::vector<std::string> args;
  for (std::string w; ss >> w;) args.push_back(w);
  Json answer;
  try {
    answer = dispatch(cmd, args, after_words(line, 1));
    if (!answer.is_object()) answer = Json::object();
    Json out = {{"ok", true}};
    for (auto& [k, v] : answer.items()) out[k] = v;
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Json out = {{"ok", false}, {"error", e.what()}};
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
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

Json Console::run_frames(int n) {
  for (int i = 0; i < n; ++i) engine_.frame();
  Scene* s = engine_.scene();
  return {{"frame", engine_.clock().frame}, {"time", engine_.time().time}, {"scene", s ? Json(s->name()) : Json(nullptr)}};
}

namespace {

// Splits "CLASS.MEMBER" or "PATH:CLASS.MEMBER" at the last dot after the class.
std::pair<std::string, std::string> split_member(const std::string& s) {
  size_t colon = s.find(':');
  size_t dot = s.find('.', colon == std::string::npos ? 0 : colon);
  if (dot == std::string::npos || dot + 1 >= s.size()) throw Console::Error("expected CLASS.NAME or PATH:CLASS.NAME, got " + s);
  return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace

Json Console::dispatch(const std::string& cmd, const std::vector<std::string>& args, const std::string& rest) {
  Input& in = engine_.input();
  if (cmd == "load") {
    need(args, 1, "load SCENE");
    std::string err;
    if (!engine_.load_scene_now(args[0], &err)) throw Error(err);
    return {{"scene", args[0]}};
  }
  if (cmd == "step") {
    int n = args.empty() ? 1 : to_int(args[0], "N");
    if (n < 0) throw Error("N must be 0 or more");
    check_frames(n);
    return run_frames(n);
  }
  if (cmd == "run") {
    need(args, 1, "run SECONDS");
    double secs = to_number(args[0], "SECONDS");
    if (secs < 0) throw Error("SECONDS must be 0 or more");
    // With a fixed frame time the count is known before running (a stopped
    // clock never gets there); in real time the loop below counts.
    if (engine_.options().frame_dt > 0 && secs > 0) {
      const double frame_dt = static_cast<double>(engine_.options().frame_dt) * engine_.time().time_scale;
      check_frames(frame_dt > 0 ? std::ceil(secs / frame_dt - 1e-6) : HUGE_VAL);
    }
    double end = engine_.time().time + secs - 1e-9;
    int frames = 0;
    while (engine_.time().time < end) {
      check_frames(++frames);  // real frame times may be shorter than the estimate
      engine_.frame();
    }
    return run_frames(0);
  }
  if (cmd == "touch") {
    need(args, 4, "touch FINGER began|moved|stationary|ended|canceled X Y");
    TouchPhase p;
    if (!parse_touch_phase(args[1], p)) throw Error("unknown touch phase " + args[1]);
    in.feed_touch(to_int(args[0], "FINGER"), p, Vec2(to_number(args[2], "X"), to_number(args[3], "Y")));
    return {};
  }
  if (cmd == "tap") {
    need(args, 2, "tap X Y");
    Vec2 p(to_number(args[0], "X"), to_number(args[1], "Y"));
    in.feed_touch(0, TouchPhase::Began, p);
    engine_.frame();
    in.feed_touch(0, TouchPhase::Ended, p);
    engine_.frame();
    return {{"frame", engine_.clock().frame}};
  }
  if (cmd == "drag") {
    need(args, 5, "drag X0 Y0 X1 Y1 FRAMES");
    Vec2 a(to_number(args[0], "X0"), to_number(args[1], "Y0"));
    Vec2 b(to_number(args[2], "X1"), to_number(args[3], "Y1"));
    int frames = to_int(args[4], "FRAMES");
    if (frames < 1) throw Error("FRAMES must be 1 or more");
    check_frames(frames + 2.0);
    in.feed_touch(0, TouchPhase::Began, a);
    engine_.frame();
    for (int i = 1; i <= frames; ++i) {
      in.feed_touch(0, TouchPhase::Moved, a + (b - a) * (static_cast<float>(i) / static_cast<float>(frames)));
      engine_.frame();
    }
    in.feed_touch(0, TouchPhase::Ended, b);
    engine_.frame();
    return {{"frame", engine_.clock().frame}};
  }
  if (cmd == "key") {
    need(args, 2, "key NAME down|up");
    if (args[1] != "down" && args[1] != "up") throw Error("key state must be down or up");
    in.feed_key(args[0], args[1] == "down");
    return {};
  }
  if (cmd == "call") {
    need(args, 1, "call CLASS.OP [ARG]");
    auto [target, name] = split_member(args[0]);
    Component& c = component_at(target);
    const OpInfo* op = c.class_info() ? c.class_info()->op(name) : nullptr;
    if (!op) throw Error(c.class_name() + " has no operation " + name);
    Json arg = parse_value(after_words(rest, 1));
    if (op->arg == ArgKind::None && !arg.is_null()) throw Error(c.class_name() + "." + name + " takes no argument");
    if (op->arg != ArgKind::None && arg.is_null()) throw Error(c.class_name() + "." + name + " needs an argument (" + op->arg_type + ")");
    Json result;
    try {
      result = op->call(c, arg, engine_.scene());
    } catch (const FieldError& e) {
      throw Error(std::string("argument: ") + e.what());
    }
    if (op->returns_value) return {{"result", result}};
    return {};
  }
  if (cmd == "get" || cmd == "set") {
    need(args, cmd == "get" ? 1 : 2, cmd == "get" ? "get CLASS.FIELD" : "set CLASS.FIELD VALUE");
    auto [target, name] = split_member(args[0]);
    Component& c = component_at(target);
    const FieldInfo* f = c.class_info() ? c.class_info()->field(name) : nullptr;
    if (!f) throw Error(c.class_name() + " has no field " + name);
    if (cmd == "get") return {{"value", f->get(c)}};
    if (!f->set) throw Error(c.class_name() + "." + name + " is read-only");
    try {
      f->set(c, parse_value(after_words(rest, 1)), engine_.scene());
    } catch (const FieldError& e) {
      throw Error(c.class_name() + "." + name + ": " + e.what());
    }
    return {};
  }
  if (cmd == "find") {
    need(args, 1, "find PATH");
    Object& o = object_at(args[0]);
    Json kids = Json::array();
    for (Transform* t : o.transform().children()) kids.push_back(t->object().name());
    Transform& t = o.transform();
    Quat r = t.rotation();
    return {{"name", o.name()},       {"tag", o.tag()},
            {"layer", o.layer()},     {"active", o.active_in_hierarchy()},
            {"active_self", o.active_self()},
            {"position", vec(t.position())}, {"rotation", Json::array({r.x, r.y, r.z, r.w})},
            {"euler", vec(t.euler_angles())}, {"scale", vec(t.local_scale())},
            {"local_position", vec(t.local_position())}, {"local_euler", vec(t.local_euler_angles())},
            {"children", kids}};
  }
  if (cmd == "objects") {
    Scene* s = engine_.scene();
    if (!s) throw Error("no scene is loaded");
    std::string prefix = args.empty() ? "" : args[0];
    Json paths = Json::array();
    for (Object* o : s->objects_in_tree_order()) {
      std::string p = o->path();
      if (prefix.empty() || p == prefix || p.rfind(prefix + "/", 0) == 0) paths.push_back(p);
    }
    return {{"paths", paths}};
  }
  if (cmd == "text") {
    need(args, 1, "text PATH");
    Object& o = object_at(args[0]);
    for (auto& c : o.components()) {
      const FieldInfo* f = c->class_info() ? c->class_info()->field("text") : nullptr;
      if (f && f->type_name == "string") return {{"text", f->get(*c)}};
    }
    throw Error("object " + o.path() + " shows no text");
  }
  if (cmd == "pref") {
    need(args, 2, "pref get KEY | pref set-int KEY N | pref set-string KEY TEXT");
    PreferenceStore& p = engine_.prefs();
    const std::string& key = args[1];
    if (args[0] == "get") return {{"int", p.get_int(key)}, {"string", p.get_string(key)}, {"exists", p.has_key(key)}};
    if (args[0] == "set-int") {
      need(args, 3, "pref set-int KEY N");
      p.set_int(key, to_int(args[2], "N"));
      return {};
    }
    if (args[0] == "set-string") {
      std::string text = after_words(rest, 2);
      if (text == "\"\"") text.clear();
      p.set_string(key, text);
      return {};
    }
    throw Error("unknown pref command " + args[0]);
  }
  if (cmd == "prefs") {
    Json entries = Json::object();
    for (auto& e : engine_.prefs().entries()) entries[e.key] = e.is_int ? Json(e.int_value) : Json(e.string_value);
    return {{"entries", entries}};
  }
  if (cmd == "file") {
    need(args, 2, "file exists|size|png NAME");
    DataFolder& f = engine_.files();
    const std::string& name = args[1];
    if (!DataFolder::is_safe_name(name)) throw Error("not a plain file name: " + name);
    if (args[0] == "exists") return {{"exists", f.exists(name)}};
    if (args[0] == "size") {
      auto sz = f.size(name);
      if (!sz) throw Error("no file " + name);
      return {{"bytes", *sz}};
    }
    if (args[0] == "png") {
      auto bytes = f.read_all(name);
      if (!bytes) throw Error("no file " + name);
      PngDecodeResult r = png_decode(*bytes);
      if (!r.ok) throw Error(name + " is not a readable PNG: " + r.error);
      // The picture's bottom-left pixel: textures count rows from the bottom.
      size_t i = static_cast<size_t>(r.image.height - 1) * static_cast<size_t>(r.image.width) * 4;
      const auto& px = r.image.rgba;
      return {{"width", r.image.width},
              {"height", r.image.height},
              {"pixel00", Json::array({px[i], px[i + 1], px[i + 2], px[i + 3]})}};
    }
    throw Error("unknown file command " + args[0]);
  }
  if (cmd == "urls") return {{"opened", engine_.opened_urls()}};
  if (cmd == "time") {
    const Time& t = engine_.time();
    return {{"frame", engine_.clock().frame}, {"time", t.time}, {"dt", t.delta_time}, {"fixed_dt", t.fixed_delta_time}};
  }
  if (cmd == "quit") {
    quit_ = true;
    return {};
  }
  auto it = extra_commands().find(cmd);
  if (it != extra_commands().end()) return it->second(*this, args, rest);
  if (cmd == "screenshot" || cmd == "screenpos" || cmd == "click" || cmd == "slider")
    throw Error(cmd + " needs the drawing and UI layer, which this build does not have");
  throw Error("unknown command " + cmd);
}

}  // namespace kc
