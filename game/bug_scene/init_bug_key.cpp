/*
 * Picks the key's face in order, painted file over scene field over stock face, and puts it on the
 * material once a frame has ended.
 */
#include "game/bug_scene/init_bug_key.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/shared/bug_key_face.hpp"
#include "game/shared/face_image.hpp"

namespace kc::game {

void Init_Bug_Key::awake() {
  // A scene without a default face still shows a plain key top.
  if (!map_tex_2d) map_tex_2d = stock_bug_key_face();
}

void Init_Bug_Key::start() { start_routine(GetTexture()); }

Routine Init_Bug_Key::GetTexture() {
  co_await wait_end_of_frame();
  if (auto painted = load_painted_face(kFaceFile)) map_tex_2d = painted;
  // Runs whichever face was chosen, so the default also reaches the material when no painted face
  // loads.
  if (auto* r = object().get_component<MeshRenderer>()) r->material().main_texture = map_tex_2d;
}

KC_REFLECT(Init_Bug_Key) { c.field("map_tex_2d", &Init_Bug_Key::map_tex_2d); }

}  // namespace kc::game
