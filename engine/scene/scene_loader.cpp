#include "engine/scene/scene_loader.hpp"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

namespace kc {

namespace {

using Json = nlohmann::json;

// Deeper trees are data mistakes (or attacks on the stack), not scenes.
constexpr int kMaxObjectDepth = 256;
constexpr size_t kMaxIncludeDepth = 16;

// A FieldError met while loading is rethrown as this type with file and place added. It is the one
// type build_scene_from_text catches around the loader; others pass through to the caller.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The objects one include built, by their paths inside the included list as
// its file wrote them (names before any override): "/Ring/Spark", as if the
// list stood at the top of the scene. References inside the included file
// resolve here first (innermost include first, then the scene), so a piece
// included several times, or under another object, points at its own copy.
struct IncludeScope : RefResolver {
  const Scene* scene = nullptr;
  const IncludeScope* outer = nullptr;
  std::string base;           // written path of the object the include sits under; "" at the top
  bool top_template = false;  // at the top of the templates: the file writes "@Key/Cap"
  std::unordered_map<std::string, Object*> objects;

  Object* find_object(std::string_view path) const override {
    for (const IncludeScope* s = this; s; s = s->outer) {
      if (path.empty() || path.front() != (s->top_template ? '@' : '/')) continue;
      auto it = s->objects.find("/" + std::string(path.substr(1)));
      if (it != s->objects.end()) return it->second;
    }
    return scene->find(path);
  }
  // The key of an object built inside this include, from its full written path.
  std::string key_of(const std::string& written) const {
    return base.empty() ? "/" + written.substr(1) : written.substr(base.size());
  }
};

// A value from an include's "set" that replaces (or adds) a component field.
struct FieldOverride {
  const Json* value;
  std::string key;    // the "set" key, for errors
  std::string file;   // the file that wrote it
  std::string where;  // where in that file
  const RefResolver* resolver;
};

struct PendingComponent {
  Component* component;
  const Json* desc;
  std::string object_path;
  std::string file;
  const RefResolver* resolver;
  std::map<std::string, FieldOverride> overrides;  // by field name
};

// Where the loader stands: the description's file, the object path built so
// far (real names) and as written (names before overrides), nesting depth.
struct Place {
  std::string file;
  std::string path;
  std::string written;
  int depth = 0;
};

std::string object_label(const std::string& path) { return "object " + path; }
std::string where_in(const Place& at) { return at.path.empty() ? "" : object_label(at.path); }

bool is_object_key(const std::string& key) {
  return key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
         key == "rotation" || key == "scale";
}

// Name rules shared by descriptions and overrides; empty when the name is fine.
std::string name_problem(const Json& v) {
  if (!v.is_string() || v.get<std::string>().empty()) return "an object needs a \"name\"";
  const std::string n = v.get<std::string>();
  if (n.find('/') != std::string::npos || n.find(':') != std::string::npos) return "a name may not hold '/' or ':'";
  return "";
}

// One of an object's own keys (not its name); throws FieldError on a bad value.
void apply_object_key(Object& o, const std::string& key, const Json& value) {
  if (key == "tag") { std::string t; Codec<std::string>::from_json(t, value, nullptr); o.set_tag(t); }
  else if (key == "layer") { int l = 0; Codec<int>::from_json(l, value, nullptr); o.set_layer(l); }
  else if (key == "active") { bool a = true; Codec<bool>::from_json(a, value, nullptr); o.set_active(a); }
  else if (key == "position") { Vec3 p; Codec<Vec3>::from_json(p, value, nullptr); o.transform().set_local_position(p); }
  else if (key == "rotation") { Quat q; Codec<Quat>::from_json(q, value, nullptr); o.transform().set_local_rotation(q); }
  else if (key == "scale") {
    Vec3 s(1);
    if (value.is_number()) s = Vec3(value.get<float>());
    else Codec<Vec3>::from_json(s, value, nullptr);
    o.transform().set_local_scale(s);
  }
}

class Loader {
 public:
  Loader(Engine& engine, Scene& scene, std::filesystem::path base_dir)
      : engine_(engine), scene_(scene), base_dir_(std::move(base_dir)) {}

  void load_root(const Json& root, const std::string& file);
  void assign_fields();

 private:
  [[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
    std::string msg = file + ": ";
    if (!where.empty()) msg += where + ": ";
    throw LoadError(msg + what);
  }
  // Runs a field's setter. Setters refuse bad data with a FieldError; one that
  // reads a value of the wrong type throws the JSON library's error instead.
  // Either way the load fails naming the file, the object and the field.
  template <class Set>
  void guarded(const std::string& file, const std::string& where, const std::string& prefix, Set&& set) {
    try {
      set();
    } catch (const FieldError& e) {
      fail(file, where, prefix + e.what());
    } catch (const Json::exception& e) {
      fail(file, where, prefix + e.what());
    }
  }
  void load_objects(const Json& list, Object* parent, bool as_template, const Place& at);
  void load_object(const Json& desc, Object* parent, bool as_template, const Place& at);
  void load_include(const Json& desc, Object* parent, bool as_template, const Place& at);
  void load_component(const Json& desc, Object& o, const Place& at);
  void apply_override(const std::string& key, const Json& value, const IncludeScope& scope, const std::string& file,
                      const std::string& where, const RefResolver* value_resolver);
  const Json& read_include(const std::string& rel, const std::string& file, const std::string& where);
  const RefResolver* resolver() const {
    return scopes_.empty() ? static_cast<const RefResolver*>(&scene_) : scopes_.back();
  }

  Engine& engine_;
  Scene& scene_;
  std::filesystem::path base_dir_;
  std::vector<PendingComponent> pending_;
  std::unordered_map<const Component*, size_t> pending_of_;
  std::map<std::string, std::unique_ptr<Json>> included_;  // by file; kept alive for pending fields
  std::vector<std::pair<std::string, std::string>> include_chain_;  // open includes (file, as named), outermost first
  std::deque<IncludeScope> scope_store_;
  std::vector<IncludeScope*> scopes_;                       // open includes, outermost first
};

const Json& Loader::read_include(const std::string& rel, const std::string& file, const std::string& where) {
  if (rel.empty() || rel.find("..") != std::string::npos || rel.front() == '/')
    fail(file, where, "include \"" + rel + "\" must be a path inside the scenes folder");
  const std::string path = (base_dir_ / rel).string();
  for (const auto& open : include_chain_)
    if (open.first == path) {
      std::string cycle;
      for (const auto& f : include_chain_) cycle += f.second + " -> ";
      fail(file, where, "include \"" + rel + "\" makes a cycle: " + cycle + rel);
    }
  if (include_chain_.size() >= kMaxIncludeDepth)
    fail(file, where, "include \"" + rel + "\" nests includes deeper than " + std::to_string(kMaxIncludeDepth));
  if (auto it = included_.find(path); it != included_.end()) return *it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(file, where, "include \"" + rel + "\" not found");
  std::stringstream ss;
  ss << in.rdbuf();
  auto j = std::make_unique<Json>();
  try {
    *j = Json::parse(ss.str());
  } catch (const Json::exception& e) {  // a syntax error, or a number too large to hold
    fail(path, "", std::string("not valid JSON: ") + e.what());
  }
  if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array())
    fail(path, "", "an included file holds {\"objects\": [...]}");
  for (auto& [key, _] : j->items())
    if (key != "objects" && key != "comment") fail(path, "", "unknown key \"" + key + "\" (an included file holds objects only)");
  return *(included_[path] = std::move(j));
}

void Loader::load_objects(const Json& list, Object* parent, bool as_template, const Place& at) {
  if (!list.is_array()) fail(at.file, where_in(at), "expected a list of objects");
  for (const Json& desc : list) {
    if (desc.is_object() && desc.contains("include")) load_include(desc, parent, as_template, at);
    else load_object(desc, parent, as_template, at);
  }
}

void Loader::load_include(const Json& desc, Object* parent, bool as_template, const Place& at) {
  const std::string where = where_in(at);
  for (auto& [key, _] : desc.items())
    if (key != "include" && key != "set")
      fail(at.file, where, "{\"include\": \"file.json\", \"set\": {...}} has no key \"" + key + "\"");
  if (!desc["include"].is_string()) fail(at.file, where, "\"include\" names a file inside the scenes folder");
  const std::string rel = desc["include"].get<std::string>();
  const std::string label = (where.empty() ? "" : where + ": ") + "include \"" + rel + "\"";
  const Json* set = desc.contains("set") ? &desc["set"] : nullptr;
  if (set && !set->is_object()) fail(at.file, label, "\"set\" must be {\"PATH:CLASS.FIELD\": value, ...}");

  const Json& inc = read_include(rel, at.file, where);
  const RefResolver* outer_resolver = resolver();  // the including file's view, for the override values
  IncludeScope& scope = scope_store_.emplace_back();
  scope.scene = &scene_;
  scope.outer = scopes_.empty() ? nullptr : scopes_.back();
  scope.base = at.written;
  scope.top_template = as_template && at.written.empty();
  const std::string inc_file = (base_dir_ / rel).string();
  include_chain_.emplace_back(inc_file, rel);
  scopes_.push_back(&scope);
  load_objects(inc["objects"], parent, as_template, Place{inc_file, at.path, at.written, at.depth});
  scopes_.pop_back();
  include_chain_.pop_back();
  if (set)
    for (auto& [key, value] : set->items()) apply_override(key, value, scope, at.file, label, outer_resolver);
}

// "PATH:CLASS.FIELD" (a component's field, or its "enabled") or "PATH.KEY"
// (the object's name, tag, layer, active, position, rotation or scale), PATH
// relative to the included objects ("/Board/Pen").
void Loader::apply_override(const std::string& key, const Json& value, const IncludeScope& scope,
                            const std::string& file, const std::string& where, const RefResolver* value_resolver) {
  const std::string at = where + ": set \"" + key + "\"";
  const size_t colon = key.find(':');
  const size_t dot = colon == std::string::npos ? key.rfind('.') : key.find('.', colon);
  if (key.empty() || key.front() != '/' || dot == std::string::npos || dot + 1 == key.size())
    fail(file, at, "expected \"PATH:CLASS.FIELD\" or \"PATH.KEY\", PATH starting with '/' inside the included objects");
  const std::string path = key.substr(0, colon == std::string::npos ? dot : colon);
  const std::string field = key.substr(dot + 1);
  auto it = scope.objects.find(path);
  if (it == scope.objects.end()) fail(file, at, "no object " + path + " among the included objects");
  Object& o = *it->second;

  if (colon == std::string::npos) {
    if (!is_object_key(field))
      fail(file, at, "unknown key \"" + field + "\" (name, tag, layer, active, position, rotation or scale)");
    if (field == "name") {
      if (auto problem = name_problem(value); !problem.empty()) fail(file, at, problem);
      o.set_name(value.get<std::string>());
      return;
    }
    guarded(file, at, "", [&] { apply_object_key(o, field, value); });
    return;
  }

  const std::string cls = key.substr(colon + 1, dot - colon - 1);
  if (!Registry::instance().find(cls)) fail(file, at, "unknown class \"" + cls + "\"");
  Component* c = o.get_component(cls);
  if (!c) fail(file, at, "object " + path + " has no " + cls);
  if (field == "enabled") {
    if (!value.is_boolean()) fail(file, at, "expected bool, got " + describe_json_type(value));
    c->set_enabled(value.get<bool>());
    return;
  }
  const ClassInfo* info = c->class_info();
  const FieldInfo* f = info->field(field);
  if (!f) fail(file, at, "unknown field");
  if (f->read_only || !f->set) fail(file, at, "read-only field");
  // Checked once every object exists, so references in the value resolve.
  pending_[pending_of_.at(c)].overrides[field] = FieldOverride{&value, key, file, where, value_resolver};
}

void Loader::load_object(const Json& desc, Object* parent, bool as_template, const Place& at) {
  if (!desc.is_object()) fail(at.file, where_in(at), "an object must be {...}");
  if (!desc.contains("name")) fail(at.file, where_in(at), "an object needs a \"name\"");
  if (auto problem = name_problem(desc["name"]); !problem.empty()) {
    const std::string shown = desc["name"].is_string() ? at.path + "/" + desc["name"].get<std::string>() : at.path;
    fail(at.file, shown.empty() ? "" : object_label(shown), problem);
  }
  const std::string name = desc["name"].get<std::string>();
  auto join = [&](const std::string& base) { return (parent ? base + "/" : std::string(as_template ? "@" : "/")) + name; };
  Place here{at.file, join(at.path), join(at.written), at.depth + 1};
  if (here.depth > kMaxObjectDepth)
    fail(at.file, object_label(here.path), "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
  Object* o = scene_.create_detached(name, parent, as_template);
  for (IncludeScope* s : scopes_) s->objects.emplace(s->key_of(here.written), o);
  for (auto& [key, value] : desc.items()) {
    if (key == "name" || key == "components" || key == "children") continue;
    if (!is_object_key(key)) fail(at.file, object_label(here.path), "unknown key \"" + key + "\"");
    const std::string& k = key;  // a structured binding: clang before 16 cannot capture it
    const Json& v = value;
    guarded(at.file, object_label(here.path), "\"" + k + "\": ", [&] { apply_object_key(*o, k, v); });
  }
  if (desc.contains("components")) {
    const Json& comps = desc["components"];
    if (!comps.is_array()) fail(at.file, object_label(here.path), "\"components\" must be a list");
    for (const Json& c : comps) load_component(c, *o, here);
  }
  if (desc.contains("children")) load_objects(desc["children"], o, as_template, here);
}

void Loader::load_component(const Json& desc, Object& o, const Place& at) {
  if (!desc.is_object() || !desc.contains("class") || !desc["class"].is_string())
    fail(at.file, object_label(at.path), "a component needs a \"class\"");
  std::string cls = desc["class"].get<std::string>();
  const ClassInfo* info = Registry::instance().find(cls);
  if (!info) fail(at.file, object_label(at.path), "unknown class \"" + cls + "\"");
  Component* c = o.add_component(*info);
  if (desc.contains("enabled")) {
    if (!desc["enabled"].is_boolean()) fail(at.file, object_label(at.path), cls + ".enabled: expected bool");
    c->set_enabled(desc["enabled"].get<bool>());
  }
  pending_of_[c] = pending_.size();
  pending_.push_back({c, &desc, at.path, at.file, resolver(), {}});
}

void Loader::assign_fields() {
  // Every object exists now, so references anywhere in the scene resolve.
  for (auto& p : pending_) {
    const ClassInfo* info = p.component->class_info();
    for (auto& [key, value] : p.desc->items()) {
      if (key == "class" || key == "enabled" || p.overrides.count(key)) continue;
      const FieldInfo* f = info->field(key);
      if (!f) fail(p.file, object_label(p.object_path), info->name + "." + key + ": unknown field");
      if (f->read_only || !f->set) fail(p.file, object_label(p.object_path), info->name + "." + key + ": read-only");
      const Json& v = value;  // a structured binding: clang before 16 cannot capture it
      guarded(p.file, object_label(p.object_path), info->name + "." + key + ": ",
              [&] { f->set(*p.component, v, p.resolver); });
    }
    for (auto& [field, ov] : p.overrides) {
      const FieldInfo* f = info->field(field);
      const FieldOverride& o = ov;
      guarded(o.file, o.where + ": set \"" + o.key + "\"", "", [&] { f->set(*p.component, *o.value, o.resolver); });
    }
  }
}

void Loader::load_root(const Json& root, const std::string& file) {
  if (!root.is_object()) fail(file, "", "a scene description is a JSON object");
  for (auto& [key, value] : root.items()) {
    if (key == "objects" || key == "templates" || key == "comment") continue;
    if (key == "landscape") {
      if (!value.is_boolean()) fail(file, "", "\"landscape\": expected bool");
      scene_.set_landscape(value.get<bool>());
    } else if (key == "game") {
      if (!value.is_string()) fail(file, "", "\"game\": expected a string");
      scene_.set_game(value.get<std::string>());
    } else if (key == "fixed_dt") {
      if (!value.is_number() || value.get<double>() <= 0) fail(file, "", "\"fixed_dt\": expected a number above 0");
      engine_.time().fixed_delta_time = value.get<float>();
    } else {
      fail(file, "", "unknown key \"" + key + "\"");
    }
  }
  if (root.contains("templates")) load_objects(root["templates"], nullptr, true, Place{file, "", "", 0});
  if (root.contains("objects")) load_objects(root["objects"], nullptr, false, Place{file, "", "", 0});
}

}  // namespace

std::unique_ptr<Scene> build_scene_from_text(Engine& engine, const std::string& text, const std::string& file,
                                             const std::string& name, std::string* error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {  // a syntax error, or a number too large to hold
    if (error) *error = file + ": not valid JSON: " + e.what();
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(engine, name);
  float fixed_before = engine.time().fixed_delta_time;
  engine.time().fixed_delta_time = 0.02f;  // each scene starts from the default step
  try {
    Loader loader(engine, *scene, std::filesystem::path(file).parent_path());
    loader.load_root(root, file);
    loader.assign_fields();
  } catch (const LoadError& e) {
    engine.time().fixed_delta_time = fixed_before;
    if (error) *error = e.what();
    return nullptr;
  }
  return scene;
}

std::unique_ptr<Scene> build_scene_from_file(Engine& engine, const std::filesystem::path& file,
                                             const std::string& name, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return build_scene_from_text(engine, ss.str(), file.string(), name, error);
}

}  // namespace kc
