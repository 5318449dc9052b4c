// The engine's own console commands: scenes, frames, input, fields and
// operations, objects, stored preferences and files, opened addresses, time.
#include "engine/app/console_commands.hpp"

#include <cmath>

#include "engine/app/console_args.hpp"
#include "engine/app/scene_names.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/io/png_codec.hpp"

namespace kc {

namespace {

using Json = nlohmann::json;
using Args = std::vector<std::string>;
using Error = Console::Error;
using namespace console_args;

Json vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
Json quat(const Quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }

// The most frames one command runs: beyond it the command is refused, not cut short.
constexpr double kMaxFrames = 10000000;

void check_frames(double frames) {
  // The count is a double so that estimates too large for an int, infinity included, can be
  // compared before anything is converted.
  if (frames > kMaxFrames) throw Error("at most 10000000 frames per command");
}

// Splits "CLASS.MEMBER" or "PATH:CLASS.MEMBER" at the last dot after the class.
std::pair<std::string, std::string> split_member(const std::string& s) {
  size_t colon = s.find(':');
  // The search starts at the colon, so dots in an object's path are left alone:
  // "UI/v1.2:Label.size" gives "UI/v1.2:Label" and "size". The first dot found is the one that
  // splits, so "A.b.c" gives "A" and "b.c".
  size_t dot = s.find('.', colon == std::string::npos ? 0 : colon);
  if (dot == std::string::npos || dot + 1 >= s.size()) throw Error("expected CLASS.NAME or PATH:CLASS.NAME, got " + s);
  return {s.substr(0, dot), s.substr(dot + 1)};
}

Json load(Console& c, const Args& args, const std::string&) {
  need(args, 1);
  std::string err;
  if (!load_named_scene(c.engine(), args[0], err)) throw Error(err);
  // Echoes the name that was asked for; the loaded scene's own name is what step and run report.
  return {{"scene", args[0]}};
}

Json step(Console& c, const Args& args, const std::string&) {
  // No argument means one frame; 0 is accepted and only reports the current state.
  int n = args.empty() ? 1 : to_int(args[0], "N");
  if (n < 0) throw Error("N must be 0 or more");
  // Refused before the first frame, so an excessive count leaves the game where it was.
  check_frames(n);
  return c.run_frames(n);
}

Json run(Console& c, const Args& args, const std::string&) {
  need(args, 1);
  double secs = to_number(args[0], "SECONDS");
  if (secs < 0) throw Error("SECONDS must be 0 or more");
  Engine& e = c.engine();
  // With a fixed frame time the count is known before running (a stopped
  // clock never gets there); in real time the loop below counts.
  if (e.options().frame_dt > 0 && secs > 0) {
    // Game time moves by the scaled step: at 1/60 s and a time scale of 0.5 a frame adds 1/120 s,
    // so one second takes 120 frames. A scale of 0 makes the step 0 and the count infinite, which
    // is refused instead of looping.
    const double frame_dt = static_cast<double>(e.options().frame_dt) * e.time().time_scale;
    check_frames(frame_dt > 0 ? std::ceil(secs / frame_dt - 1e-6) : HUGE_VAL);
  }
  // The small margin keeps accumulated rounding from costing an extra frame when the clock lands
  // just short of the target. With SECONDS at 0 the end is already past and no frame runs.
  double end = e.time().time + secs - 1e-9;
  int frames = 0;
  while (e.time().time < end && !c.quit_requested()) {
    // Unlike the check before the loop, this one can fail midway, and the frames already played
    // stay played.
    check_frames(++frames);  // real frame times may be shorter than the estimate
    c.frame();
  }
  // Zero frames: this only builds the same answer that `step` gives.
  return c.run_frames(0);
}

Json touch(Console& c, const Args& args, const std::string&) {
  need(args, 4);
  TouchPhase p;
  if (!parse_touch_phase(args[1], p)) throw Error("unknown touch phase " + args[1]);
  // Only feeds the event and plays no frame; a script steps afterwards to let the game react. The
  // numbers are converted before the call, so a bad one feeds nothing.
  c.engine().input().feed_touch(to_int(args[0], "FINGER"), p, Vec2(to_number(args[2], "X"), to_number(args[3], "Y")));
  return {};
}

Json tap(Console& c, const Args& args, const std::string&) {
  need(args, 2);
  Engine& e = c.engine();
  // Both coordinates are read before the press is fed, so a mistyped number cannot leave finger 0
  // held down.
  Vec2 p(to_number(args[0], "X"), to_number(args[1], "Y"));
  e.input().feed_touch(0, TouchPhase::Began, p);
  // Press and release each get a frame of their own, so the game runs once with the finger down
  // before the release arrives.
  c.frame();
  e.input().feed_touch(0, TouchPhase::Ended, p);
  c.frame();
  return {{"frame", e.clock().frame}};
}

Json drag(Console& c, const Args& args, const std::string&) {
  need(args, 5);
  Engine& e = c.engine();
  Input& in = e.input();
  Vec2 a(to_number(args[0], "X0"), to_number(args[1], "Y0"));
  Vec2 b(to_number(args[2], "X1"), to_number(args[3], "Y1"));
  int frames = to_int(args[4], "FRAMES");
  if (frames < 1) throw Error("FRAMES must be 1 or more");
  // The two extra frames are the press and the release around the moves. Adding 2.0 makes the sum
  // a double, which cannot overflow as an int would for a huge FRAMES.
  check_frames(frames + 2.0);
  in.feed_touch(0, TouchPhase::Began, a);
  c.frame();
  for (int i = 1; i <= frames; ++i) {
    // i runs from 1 to FRAMES, so the first move already leaves the start and the last lands on
    // the end: from x 0 to 100 in 4 frames the moves are at 25, 50, 75 and 100. The release then
    // happens where the finger already is.
    in.feed_touch(0, TouchPhase::Moved, a + (b - a) * (static_cast<float>(i) / static_cast<float>(frames)));
    c.frame();
  }
  in.feed_touch(0, TouchPhase::Ended, b);
  c.frame();
  return {{"frame", e.clock().frame}};
}

Json key(Console& c, const Args& args, const std::string&) {
  need(args, 2);
  // Any other word is refused, because the comparison below would take it for "up".
  if (args[1] != "down" && args[1] != "up") throw Error("key state must be down or up");
  c.engine().input().feed_key(args[0], args[1] == "down");
  return {};
}

// The argument JSON an operation takes: nothing, one value (the rest of the
// line), or for several one array of the words' values.
Json op_argument(const std::string& where, const OpInfo& op, const std::string& after_target) {
  if (op.arg_count == 0) {
    if (!after_target.empty()) throw Error(where + " takes no argument");
    return nullptr;
  }
  if (op.arg_count == 1) {
    // The whole remainder is the one value, so unquoted text may contain spaces: Hello there
    // arrives as a single string. An empty remainder and a literal null both parse to null and are
    // refused alike.
    Json arg = parse_value(after_target);
    if (arg.is_null()) throw Error(where + " needs an argument (" + op.arg_type + ")");
    return arg;
  }
  std::vector<Word> words = split_words(after_target);
  Json args = Json::array();
  // Parses the raw form, quotes included, so "5" stays a string; the decoded text would turn into
  // the number 5.
  for (const Word& w : words) args.push_back(parse_value(w.raw));
  // The binding's form, one array of them all, is taken too.
  if (args.size() == 1 && args[0].is_array() && static_cast<int>(args[0].size()) == op.arg_count) return args[0];
  if (static_cast<int>(args.size()) != op.arg_count)
    throw Error(where + " takes " + std::to_string(op.arg_count) + " arguments (" + op.arg_type + "), got " +
                std::to_string(args.size()));
  return args;
}

Json call(Console& c, const Args& args, const std::string& rest) {
  need(args, 1);
  auto [target, name] = split_member(args[0]);
  Component& comp = c.component_at(target);
  // A component without class info is answered as one without the operation, so the pointer is
  // never followed when null.
  const OpInfo* op = comp.class_info() ? comp.class_info()->op(name) : nullptr;
  if (!op) throw Error(comp.class_name() + " has no operation " + name);
  const std::string where = comp.class_name() + "." + name;
  // `rest` has already lost the command word, so dropping one more word, the target, leaves just
  // the arguments.
  Json arg = op_argument(where, *op, after_words(rest, 1));
  Json result;
  try {
    // An exception other than FieldError passes through to the console, which answers with its
    // plain message.
    result = op->call(comp, arg, c.engine().scene());
  } catch (const FieldError& e) {
    // Several arguments: the message names which one ("argument 2: ...").
    throw Error(where + (op->arg_count > 1 ? std::string(" ") : std::string(" argument: ")) + e.what() + " (takes " +
                op->arg_type + ")");
  }
  // The flag decides, not the result itself, so an operation that does return null still shows
  // "result": null.
  if (op->returns_value) return {{"result", result}};
  return {};
}

const FieldInfo& field_of(Console& c, const std::string& address, Component*& comp) {
  auto [target, name] = split_member(address);
  // comp is an output: callers need the component as well as the field, because the FieldInfo
  // describes the class and its get and set take the instance.
  comp = &c.component_at(target);
  const FieldInfo* f = comp->class_info() ? comp->class_info()->field(name) : nullptr;
  if (!f) throw Error(comp->class_name() + " has no field " + name);
  return *f;
}

Json get(Console& c, const Args& args, const std::string&) {
  need(args, 1);
  Component* comp = nullptr;
  const FieldInfo& f = field_of(c, args[0], comp);
  return {{"value", f.get(*comp)}};
}

Json set(Console& c, const Args& args, const std::string& rest) {
  need(args, 2);
  Component* comp = nullptr;
  const FieldInfo& f = field_of(c, args[0], comp);
  const std::string where = comp->class_name() + "." + f.name;
  // A field with no setter is one that can be read but not written; calling the empty setter would
  // fail without naming the field.
  if (!f.set) throw Error(where + " is read-only");
  try {
    // Takes everything after the address as the value, so text with spaces needs no quotes. need()
    // has already made sure that at least one word follows the address.
    f.set(*comp, parse_value(after_words(rest, 1)), c.engine().scene());
  } catch (const FieldError& e) {
    throw Error(where + ": " + e.what());
  }
  return {};
}

Json find(Console& c, const Args& args, const std::string&) {
  need(args, 1);
  Object& o = c.object_at(args[0]);
  Json kids = Json::array();
  // Direct children only, by name rather than path; `objects` with this path as its prefix lists
  // the whole subtree.
  for (Transform* t : o.transform().children()) kids.push_back(t->object().name());
  Transform& t = o.transform();
  // "active" takes the parents into account, "active_self" is the object's own switch. "scale" is
  // the local scale, although "position", "rotation" and "euler" have separate local entries
  // beside them.
  return {{"name", o.name()},       {"tag", o.tag()},
          {"layer", o.layer()},     {"active", o.active_in_hierarchy()},
          {"active_self", o.active_self()},
          {"position", vec(t.position())}, {"rotation", quat(t.rotation())},
          {"euler", vec(t.euler_angles())}, {"scale", vec(t.local_scale())},
          {"local_position", vec(t.local_position())}, {"local_rotation", quat(t.local_rotation())},
          {"local_euler", vec(t.local_euler_angles())},
          {"children", kids}};
}

Json objects(Console& c, const Args& args, const std::string&) {
  Scene* s = c.engine().scene();
  if (!s) throw Error("no scene is loaded");
  std::string prefix = args.empty() ? "" : args[0];
  Json paths = Json::array();
  for (Object* o : s->objects_in_tree_order()) {
    std::string p = o->path();
    // The slash keeps the match to whole path parts: the prefix "UI" takes "UI" and "UI/Score" but
    // not "UIRoot". rfind from position 0 tests only the start of the path.
    if (prefix.empty() || p == prefix || p.rfind(prefix + "/", 0) == 0) paths.push_back(p);
  }
  return {{"paths", paths}};
}

Json text(Console& c, const Args& args, const std::string&) {
  need(args, 1);
  Object& o = c.object_at(args[0]);
  for (auto& comp : o.components()) {
    const FieldInfo* f = comp->class_info() ? comp->class_info()->field("text") : nullptr;
    // The first component with a string field named "text" answers; a field of that name with
    // another type is passed over and the search goes on.
    if (f && f->type_name == "string") return {{"text", f->get(*comp)}};
  }
  throw Error("object " + o.path() + " shows no text");
}

Json pref(Console& c, const Args& args, const std::string& rest) {
  need(args, 2);
  PreferenceStore& p = c.engine().prefs();
  const std::string& key = args[1];
  // Gives the key read both ways, since the caller need not know its type; "exists" tells whether
  // there is a stored value behind them.
  if (args[0] == "get") return {{"int", p.get_int(key)}, {"string", p.get_string(key)}, {"exists", p.has_key(key)}};
  if (args[0] == "set-int") {
    // need() above covers only the subcommand and the key, which is enough for `get`, so the third
    // word is checked here.
    if (args.size() < 3) throw Error("usage: pref set-int KEY N");
    p.set_int(key, to_int(args[2], "N"));
    return {};
  }
  if (args[0] == "set-string") {
    // `rest` starts with the subcommand and the key, hence two words dropped. Quotes allow leading
    // or trailing spaces, and with no TEXT at all the empty string is stored.
    std::string text = unquoted(after_words(rest, 2));
    p.set_string(key, text);
    return {};
  }
  throw Error("unknown pref command " + args[0]);
}

Json all_prefs(Console& c, const Args&, const std::string&) {
  Json entries = Json::object();
  // The JSON type carries the stored type: integers appear as numbers, everything else as strings.
  for (auto& e : c.engine().prefs().entries()) entries[e.key] = e.is_int ? Json(e.int_value) : Json(e.string_value);
  return {{"entries", entries}};
}

Json file(Console& c, const Args& args, const std::string&) {
  need(args, 2);
  DataFolder& f = c.engine().files();
  const std::string& name = args[1];
  // Checked ahead of every subcommand, so no branch below passes the data folder a name that
  // is_safe_name refuses.
  if (!DataFolder::is_safe_name(name)) throw Error("not a plain file name: " + name);
  if (args[0] == "exists") return {{"exists", f.exists(name)}};
  if (args[0] == "size") {
    auto sz = f.size(name);
    // Tests whether there is a size, not whether it is zero, so an empty file answers with 0
    // bytes.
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
    // i is the first byte of the last stored row, at four bytes a pixel: for a picture 2 wide and
    // 3 high it is 2 * 2 * 4 = 16, and the pixel is bytes 16 to 19.
    const auto& px = r.image.rgba;
    return {{"width", r.image.width},
            {"height", r.image.height},
            {"pixel00", Json::array({px[i], px[i + 1], px[i + 2], px[i + 3]})}};
  }
  throw Error("unknown file command " + args[0]);
}

Json urls(Console& c, const Args&, const std::string&) { return {{"opened", c.engine().opened_urls()}}; }

Json time_of(Console& c, const Args&, const std::string&) {
  Engine& e = c.engine();
  const Time& t = e.time();
  return {{"frame", e.clock().frame}, {"time", t.time}, {"dt", t.delta_time}, {"fixed_dt", t.fixed_delta_time}};
}

Json quit(Console& c, const Args&, const std::string&) {
  // Only raises the flag. This command's own answer is still written, and the loops that play
  // frames or serve lines stop when they next test it.
  c.request_quit();
  return {};
}

}  // namespace

// Each usage text serves twice: `help` lists it, and dispatch sends it back when a handler throws
// Usage. Change it together with the words its handler reads.
void add_engine_commands(Console& c) {
  c.add({"load", "load SCENE", load});
  c.add({"step", "step [N]", step});
  c.add({"run", "run SECONDS", run});
  c.add({"touch", "touch FINGER began|moved|stationary|ended|canceled X Y", touch});
  c.add({"tap", "tap X Y", tap});
  c.add({"drag", "drag X0 Y0 X1 Y1 FRAMES", drag});
  c.add({"key", "key NAME down|up", key});
  c.add({"call", "call CLASS.OP [ARG...]", call});
  c.add({"get", "get CLASS.FIELD", get});
  c.add({"set", "set CLASS.FIELD VALUE", set});
  c.add({"find", "find PATH", find});
  c.add({"objects", "objects [PREFIX]", objects});
  c.add({"text", "text PATH", text});
  c.add({"pref", "pref get KEY | pref set-int KEY N | pref set-string KEY TEXT", pref});
  c.add({"prefs", "prefs", all_prefs});
  c.add({"file", "file exists|size|png NAME", file});
  c.add({"urls", "urls", urls});
  c.add({"time", "time", time_of});
  c.add({"quit", "quit", quit});
}

}  // namespace kc
