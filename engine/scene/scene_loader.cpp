#include "engine/scene/scene_loader.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

namespace kc {

namespace {

using Json = nlohmann::json;

struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PendingComponent {
  Component* component;
  const Json* desc;
  std::string object_path;
  std::string file;
};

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
  void load_objects(const Json& list, Object* parent, bool as_template, const std::string& file,
                    const std::string& parent_path);
  void load_object(const Json& desc, Object* parent, bool as_template, const std::string& file,
                   const std::string& parent_path);
  void load_component(const Json& desc, Object& o, const std::string& file, const std::string& path);
  const Json& include(const std::string& rel, const std::string& file, const std::string& where);

  Engine& engine_;
  Scene& scene_;
  std::filesystem::path base_dir_;
  std::vector<PendingComponent> pending_;
  std::vector<std::unique_ptr<Json>> included_;  // kept alive for pending fields
  std::set<std::string> include_stack_;
};

std::string object_label(const std::string& path) { return "object " + path; }

const Json& Loader::include(const std::string& rel, const std::string& file, const std::string& where) {
  if (rel.empty() || rel.find("..") != std::string::npos || rel.front() == '/')
    fail(file, where, "include \"" + rel + "\" must be a path inside the scenes folder");
  auto path = base_dir_ / rel;
  if (include_stack_.count(path.string())) fail(file, where, "include \"" + rel + "\" includes itself");
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(file, where, "include \"" + rel + "\" not found");
  std::stringstream ss;
  ss << in.rdbuf();
  auto j = std::make_unique<Json>();
  try {
    *j = Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    fail(path.string(), "", std::string("not valid JSON: ") + e.what());
  }
  if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array())
    fail(path.string(), "", "an included file holds {\"objects\": [...]}");
  included_.push_back(std::move(j));
  return *included_.back();
}

void Loader::load_objects(const Json& list, Object* parent, bool as_template, const std::string& file,
                          const std::string& parent_path) {
  if (!list.is_array()) fail(file, parent_path.empty() ? "" : object_label(parent_path), "expected a list of objects");
  for (const Json& desc : list) {
    if (desc.is_object() && desc.contains("include")) {
      if (!desc["include"].is_string() || desc.size() != 1)
        fail(file, parent_path.empty() ? "" : object_label(parent_path), "{\"include\": \"file.json\"} stands alone");
      std::string rel = desc["include"].get<std::string>();
      const Json& inc = include(rel, file, parent_path.empty() ? "" : object_label(parent_path));
      auto inc_file = (base_dir_ / rel).string();
      include_stack_.insert(inc_file);
      load_objects(inc["objects"], parent, as_template, inc_file, parent_path);
      include_stack_.erase(inc_file);
      continue;
    }
    load_object(desc, parent, as_template, file, parent_path);
  }
}

void Loader::load_object(const Json& desc, Object* parent, bool as_template, const std::string& file,
                         const std::string& parent_path) {
  if (!desc.is_object()) fail(file, parent_path.empty() ? "" : object_label(parent_path), "an object must be {...}");
  if (!desc.contains("name") || !desc["name"].is_string() || desc["name"].get<std::string>().empty())
    fail(file, parent_path.empty() ? "" : object_label(parent_path), "an object needs a \"name\"");
  std::string name = desc["name"].get<std::string>();
  if (name.find('/') != std::string::npos || name.find(':') != std::string::npos)
    fail(file, object_label(parent_path + "/" + name), "a name may not hold '/' or ':'");
  std::string path = (parent ? parent_path : std::string(as_template ? "@" : "/")) + (parent ? "/" : "") + name;
  Object* o = scene_.create_detached(name, parent, as_template);
  for (auto& [key, value] : desc.items()) {
    try {
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "tag") { std::string t; Codec<std::string>::from_json(t, value, nullptr); o->set_tag(t); }
      else if (key == "layer") { int l = 0; Codec<int>::from_json(l, value, nullptr); o->set_layer(l); }
      else if (key == "active") { bool a = true; Codec<bool>::from_json(a, value, nullptr); o->set_active(a); }
      else if (key == "position") { Vec3 p; Codec<Vec3>::from_json(p, value, nullptr); o->transform().set_local_position(p); }
      else if (key == "rotation") { Quat q; Codec<Quat>::from_json(q, value, nullptr); o->transform().set_local_rotation(q); }
      else if (key == "scale") {
        Vec3 s(1);
        if (value.is_number()) s = Vec3(value.get<float>());
        else Codec<Vec3>::from_json(s, value, nullptr);
        o->transform().set_local_scale(s);
      } else fail(file, object_label(path), "unknown key \"" + key + "\"");
    } catch (const FieldError& e) {
      fail(file, object_label(path), "\"" + key + "\": " + e.what());
    }
  }
  if (desc.contains("components")) {
    const Json& comps = desc["components"];
    if (!comps.is_array()) fail(file, object_label(path), "\"components\" must be a list");
    for (const Json& c : comps) load_component(c, *o, file, path);
  }
  if (desc.contains("children")) load_objects(desc["children"], o, as_template, file, path);
}

void Loader::load_component(const Json& desc, Object& o, const std::string& file, const std::string& path) {
  if (!desc.is_object() || !desc.contains("class") || !desc["class"].is_string())
    fail(file, object_label(path), "a component needs a \"class\"");
  std::string cls = desc["class"].get<std::string>();
  const ClassInfo* info = Registry::instance().find(cls);
  if (!info) fail(file, object_label(path), "unknown class \"" + cls + "\"");
  Component* c = o.add_component(*info);
  if (desc.contains("enabled")) {
    if (!desc["enabled"].is_boolean()) fail(file, object_label(path), cls + ".enabled: expected bool");
    c->set_enabled(desc["enabled"].get<bool>());
  }
  pending_.push_back({c, &desc, path, file});
}

void Loader::assign_fields() {
  // Every object exists now, so references anywhere in the scene resolve.
  for (auto& p : pending_) {
    const ClassInfo* info = p.component->class_info();
    for (auto& [key, value] : p.desc->items()) {
      if (key == "class" || key == "enabled") continue;
      const FieldInfo* f = info->field(key);
      if (!f) fail(p.file, object_label(p.object_path), info->name + "." + key + ": unknown field");
      if (f->read_only || !f->set) fail(p.file, object_label(p.object_path), info->name + "." + key + ": read-only");
      try {
        f->set(*p.component, value, &scene_);
      } catch (const FieldError& e) {
        fail(p.file, object_label(p.object_path), info->name + "." + key + ": " + e.what());
      }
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
  if (root.contains("templates")) load_objects(root["templates"], nullptr, true, file, "");
  if (root.contains("objects")) load_objects(root["objects"], nullptr, false, file, "");
}

}  // namespace

std::unique_ptr<Scene> build_scene_from_text(Engine& engine, const std::string& text, const std::string& file,
                                             const std::string& name, std::string* error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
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
