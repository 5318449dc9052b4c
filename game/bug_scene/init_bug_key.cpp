#include "game/bug_scene/init_bug_key.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/io/png_codec.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/bug_scene/stock_faces.hpp"

namespace kc::game {

std::shared_ptr<Texture> load_painted_face(const std::string& name, const Texture* stock) {
  DataFolder& folder = files();
  if (!folder.exists(name)) return nullptr;
  auto bytes = folder.read_all(name);
  if (!bytes) return nullptr;
  PngDecodeResult png = png_decode(*bytes);
  if (!png.ok) return nullptr;
  auto tex = Texture::make(stock ? stock->width() : png.image.width, stock ? stock->height() : png.image.height, true);
  // The picture's own size wins over the stock face's.
  if (!tex->from_rgba_top_first(png.image.rgba, png.image.width, png.image.height)) return nullptr;
  tex->apply();
  return tex;
}

void Init_Bug_Key::awake() {
  // A scene without a default face still shows a plain key top.
  if (!map_tex_2d) map_tex_2d = stock_bug_key_face();
}

void Init_Bug_Key::start() { start_routine(GetTexture()); }

Routine Init_Bug_Key::GetTexture() {
  co_await wait_end_of_frame();
  if (auto painted = load_painted_face(kFaceFile, map_tex_2d.get())) map_tex_2d = painted;
  if (auto* r = object().get_component<MeshRenderer>()) r->material().main_texture = map_tex_2d;
}

KC_REFLECT(Init_Bug_Key) { c.field("map_tex_2d", &Init_Bug_Key::map_tex_2d); }

}  // namespace kc::game
