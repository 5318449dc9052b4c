#include "engine/render/assets.hpp"

#include <cstdio>
#include <fstream>
#include <list>
#include <map>

#include "engine/io/png_codec.hpp"

namespace kc {

namespace {

// A file read once: its bytes stay (a few kilobytes a face), its texture is
// shared while anything holds it. Textures nobody else holds any more stay
// decoded within a budget, the most recently asked for first, so going back
// to a scene finds its pictures ready; beyond it they go, and come back from
// the bytes when asked for again.
struct TextureFile {
  std::string name;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  int width = 0, height = 0;
  std::weak_ptr<Texture> texture;
};

struct TextureCache {
  std::map<std::string, TextureFile, std::less<>> by_name;
  std::list<std::shared_ptr<Texture>> recent;  // most recently asked for first
  std::size_t budget = kTextureCacheBudgetBytes;
};
TextureCache& textures() {
  static TextureCache c;
  return c;
}

std::shared_ptr<const std::vector<std::uint8_t>> read_texture_file(const std::filesystem::path& path, int& w, int& h) {
  // One read of the whole file: a level opens every face it names, and
  // copying them a character at a time was most of its load.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) return nullptr;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) return nullptr;
  const PngLimits limits;
  if (!png_chunks_intact(*bytes) || !png_read_size(*bytes, w, h) || w > limits.max_width || h > limits.max_height)
    return nullptr;
  return bytes;
}

std::shared_ptr<Texture> texture_from(const TextureFile& f) {
  // Decoded when first shown or read: a level names dozens of faces and
  // shows a few of them at a time.
  auto tex = Texture::make_deferred(f.width, f.height, true, [bytes = f.bytes, file = f.name](Texture& t) {
    PngDecodeResult r = png_decode(*bytes);
    if (!r.ok) {
      std::fprintf(stderr, "texture %s: %s, drawn blank\n", file.c_str(), r.error.c_str());
      return false;
    }
    return t.from_rgba_top_first(r.image.rgba, r.image.width, r.image.height);
  });
  tex->apply();
  return tex;
}

// Lets the oldest of the textures only this cache holds go past the budget.
void trim(TextureCache& c) {
  std::size_t kept = 0;
  for (auto it = c.recent.begin(); it != c.recent.end();) {
    const bool unheld = it->use_count() == 1;
    if (unheld && kept + (*it)->resident_bytes() > c.budget) {
      it = c.recent.erase(it);
      continue;
    }
    if (unheld) kept += (*it)->resident_bytes();
    ++it;
  }
}

}  // namespace

std::shared_ptr<Texture> load_texture_asset(std::string_view name) {
  auto& c = textures();
  auto it = c.by_name.find(name);
  if (it == c.by_name.end()) {
    auto path = find_asset(name);
    if (!path) return nullptr;
    TextureFile f;
    f.name = std::string(name);
    f.bytes = read_texture_file(*path, f.width, f.height);
    if (!f.bytes) return nullptr;
    it = c.by_name.emplace(f.name, std::move(f)).first;
  }
  std::shared_ptr<Texture> tex = it->second.texture.lock();
  if (!tex) {
    tex = texture_from(it->second);
    it->second.texture = tex;
  }
  c.recent.remove(tex);
  c.recent.push_front(tex);
  trim(c);
  return tex;
}

std::string texture_asset_name(const Texture* t) {
  if (!t) return {};
  for (const auto& [name, f] : textures().by_name)
    if (f.texture.lock().get() == t) return name;
  return {};
}

void forget_texture_assets() {
  textures().recent.clear();
  textures().by_name.clear();
}

void set_texture_cache_budget(std::size_t bytes) {
  textures().budget = bytes;
  trim(textures());
}

Json Codec<std::shared_ptr<Texture>>::to_json(const std::shared_ptr<Texture>& t) {
  if (!t) return nullptr;
  std::string n = texture_asset_name(t.get());
  // The placeholder carries neither size nor pixels, so the texture cannot be rebuilt from it.
  return n.empty() ? Json("<made at run time>") : Json(n);
}

void Codec<std::shared_ptr<Texture>>::from_json(std::shared_ptr<Texture>& t, const Json& j, const RefResolver*) {
  if (j.is_null()) { t = nullptr; return; }
  if (j.is_object() && j.contains("width") && j.contains("height")) {
    // A blank picture made at load time (a camera's target, a canvas to paint on).
    int w = 0, h = 0;
    Codec<int>::from_json(w, j.at("width"), nullptr);
    Codec<int>::from_json(h, j.at("height"), nullptr);
    if (w < 1 || h < 1 || w > 4096 || h > 4096) throw FieldError("texture width and height must be 1..4096");
    // Never cached: each read makes its own texture, so two fields with the same size do not share
    // one, and it has no asset name when written back.
    t = Texture::make(w, h, false);
    return;
  }
  if (!j.is_string()) throw FieldError("expected a texture file name or {width, height}, got " + describe_json_type(j));
  // Loaded into a local first, so the field keeps its old texture when this throws.
  auto tex = load_texture_asset(j.get<std::string>());
  if (!tex) throw FieldError("no readable texture asset \"" + j.get<std::string>() + "\"");
  t = tex;
}

namespace {

ShaderKind shader_from_name(const std::string& s) {
  static const std::pair<const char*, ShaderKind> names[] = {
      {"lit", ShaderKind::lit},       {"unlit", ShaderKind::unlit}, {"transparent", ShaderKind::transparent},
      {"sprite", ShaderKind::sprite}, {"sky", ShaderKind::sky},     {"text", ShaderKind::text}};
  for (auto& [n, k] : names)
    if (s == n) return k;
  throw FieldError("unknown shader \"" + s + "\" (lit, unlit, transparent, sprite, sky, text)");
}

const char* shader_name(ShaderKind k) {
  switch (k) {
    case ShaderKind::lit: return "lit";
    case ShaderKind::unlit: return "unlit";
    case ShaderKind::transparent: return "transparent";
    case ShaderKind::sprite: return "sprite";
    case ShaderKind::sky: return "sky";
    case ShaderKind::text: return "text";
  }
  // Reached only by a value outside the cases above.
  return "lit";
}

// Reads through the Vec4 codec, which is why the material's "vectors" entries can use it too.
Color read_color(const Json& j) {
  Color c;
  Codec<Vec4>::from_json(c, j, nullptr);
  return c;
}

}  // namespace

std::shared_ptr<Material> material_from_json(const Json& j) {
  if (j.is_string()) {
    // A bare texture name: a lit material showing it.
    auto m = std::make_shared<Material>(ShaderKind::lit);
    Codec<std::shared_ptr<Texture>>::from_json(m->main_texture, j, nullptr);
    return m;
  }
  if (!j.is_object()) throw FieldError("expected a material {shader, color, texture, ...}, got " + describe_json_type(j));
  std::string shader = "lit";
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) throw FieldError("material \"shader\": expected a name, got " + describe_json_type(j["shader"]));
    shader = j["shader"].get<std::string>();
  }
  auto m = std::make_shared<Material>(shader_from_name(shader));
  for (auto& [k, v] : j.items()) {
    try {
      if (k == "shader") continue;
      if (k == "color") m->set_color(read_color(v));
      else if (k == "emission") m->set_emission(read_color(v));
      else if (k == "texture") Codec<std::shared_ptr<Texture>>::from_json(m->main_texture, v, nullptr);
      else if (k == "texture_scale") Codec<Vec2>::from_json(m->main_texture_scale, v, nullptr);
      else if (k == "texture_offset") Codec<Vec2>::from_json(m->main_texture_offset, v, nullptr);
      else if (k == "colors" && v.is_object()) for (auto& [n, c] : v.items()) m->set_color(n, read_color(c));
      else if (k == "floats" && v.is_object()) for (auto& [n, f] : v.items()) { float x; Codec<float>::from_json(x, f, nullptr); m->set_float(n, x); }
      else if (k == "vectors" && v.is_object()) for (auto& [n, f] : v.items()) m->set_vector(n, read_color(f));
      else if (k == "queue") Codec<int>::from_json(m->render_queue, v, nullptr);
      else if (k == "blend") Codec<bool>::from_json(m->blend, v, nullptr);
      else if (k == "depth_write") Codec<bool>::from_json(m->depth_write, v, nullptr);
      else if (k == "tint_property") Codec<std::string>::from_json(m->tint_property, v, nullptr);
      else if (k == "cull") {
        std::string c = v.is_string() ? v.get<std::string>() : "";
        if (c == "back") m->cull = CullMode::back;
        else if (c == "front") m->cull = CullMode::front;
        else if (c == "off") m->cull = CullMode::off;
        else throw FieldError("cull is back, front or off");
      } else throw FieldError("unknown key");
    } catch (const FieldError& e) {
      throw FieldError("material \"" + k + "\": " + e.what());
    }
  }
  return m;
}

// Writes only part of what material_from_json reads: texture scale and offset, the named colors,
// floats and vectors, blend, depth_write, tint_property and cull are left out. A material rebuilt
// from the result has defaults there.
Json material_to_json(const Material& m) {
  Json j;
  j["shader"] = shader_name(m.kind());
  j["color"] = Codec<Vec4>::to_json(m.color());
  j["emission"] = Codec<Vec4>::to_json(m.emission());
  j["texture"] = Codec<std::shared_ptr<Texture>>::to_json(m.main_texture);
  j["queue"] = m.render_queue;
  return j;
}

}  // namespace kc
