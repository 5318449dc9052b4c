/*
 * Holds the working face of one key and runs the fill, reset and save that wait for the player's
 * answer. At start a routine loads the face and puts a separate copy on the painter's undo list.
 * The confirmed actions share the panel's ensure_type: 0 means still open, 1 means go ahead, and
 * the routine that acted puts it back to -1. Auto_Save skips the question and writes the face at
 * once.
 */
#include "game/keyboard_game/painter/tex2d_lib.hpp"

#include <chrono>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/services.hpp"
#include "engine/render/assets.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/keyboard_game/faces/face_files.hpp"
#include "game/keyboard_game/painter/painter.hpp"
#include "game/keyboard_game/painter/painter_ui.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"
#include "game/shared/jump_to_velu_pan.hpp"

namespace kc::game {

void Tex2D_Lib::start() {
  file_address = files().root().string() + "//" + img_name;
  // The routine needs the panel only after its first wait, so m_Painter_UI may be filled in below.
  start_routine(GetTexture());
  if (auto* r = object().get_component<MeshRenderer>()) r->material().set_color(Color(1, 1, 1, 1));
  m_Painter_UI = scene().find_instance<Painter_UI>();
}

Painter* Tex2D_Lib::painter() const {
  // The panel's own painter comes first and the scene search is the fallback. Both can come up
  // empty, so callers test the result.
  if (Painter_UI* ui = m_Painter_UI.get())
    if (Painter* p = ui->m_Painter.get()) return p;
  return scene().find_instance<Painter>();
}

int Tex2D_Lib::ensure_type() const {
  const Painter_UI* ui = m_Painter_UI.get();
  return ui ? ui->ensure_type : 2;  // no panel: nobody can confirm
}

void Tex2D_Lib::settle_ensure() {
  if (Painter_UI* ui = m_Painter_UI.get()) ui->ensure_type = -1;
}

// Also enables the renderer, so a key hidden until its face is ready appears here.
void Tex2D_Lib::show_face(std::shared_ptr<Texture> face) {
  map_tex_2d = std::move(face);
  if (auto* r = object().get_component<MeshRenderer>()) {
    r->material().main_texture = map_tex_2d;
    r->set_enabled(true);
  }
}

Routine Tex2D_Lib::GetTexture() {
  co_await wait_end_of_frame();
  if (img_name.empty()) co_return;  // not the key being painted
  // A file that does not decode counts as missing: the stock face is used.
  std::shared_ptr<Texture> face = read_png_texture(img_name, face_file_limits());
  if (!face) {
    // Painting changes the working face, so the stock face is copied at wide x height and stays
    // clean for a later reset.
    face = copy_into_new(temp_map_tex_2d.get(), wide, height);
    face->apply();
    show_face(face);
    co_await wait_end_of_frame();
  }
  show_face(face);
  // The undo entry must be its own texture: sharing map_tex_2d would let later strokes alter the
  // saved first state.
  temp_tx2 = map_tex_2d->clone();
  temp_tx2->apply();
  if (Painter* p = painter()) p->tex_temp_list.push_back(temp_tx2);
}

Routine Tex2D_Lib::wait_for_answer() {
  // Waits at least one frame even when an answer is already there. Any value but 0 ends the wait,
  // including the 2 given when there is no panel.
  do {
    co_await wait_end_of_frame();
  } while (ensure_type() == 0);
}

void Tex2D_Lib::Recolor(Color clr) { start_routine(Do_Recolor(clr)); }
void Tex2D_Lib::Save_Action() { start_routine(Do_Save_Action()); }
void Tex2D_Lib::Reset_Old_Image() { start_routine(Do_Reset_Old_Image()); }

Routine Tex2D_Lib::Do_Recolor(Color clr) {
  co_await wait_for_answer();
  if (ensure_type() == 1) {
    auto face = Texture::make(wide, height, true);
    // The fill lives in memory only; the file keeps the old face until a save.
    face->fill(to_color32(clr));
    face->apply();
    show_face(face);
    co_await wait_end_of_frame();
    settle_ensure();
  }
  // Runs after a refusal too, so the painter is told that the action is over either way.
  if (Painter* p = painter()) p->Finish_Draw_Action();
}

Routine Tex2D_Lib::Do_Reset_Old_Image() {
  co_await wait_for_answer();
  if (ensure_type() == 1) {
    // With the file gone, the next load finds nothing to decode and falls back to the stock face
    // as well.
    files().remove(img_name);
    auto face = copy_into_new(temp_map_tex_2d.get(), wide, height);
    face->apply();
    show_face(face);
    co_await wait_end_of_frame();
    settle_ensure();
  }
  if (Painter* p = painter()) p->Finish_Draw_Action();
}

Routine Tex2D_Lib::Do_Save_Action() {
  // Cleared before the wait, so whoever polls save_result() does not take an earlier save's result
  // for this one.
  save_result_ = 0;
  co_await wait_for_answer();
  if (ensure_type() != 1) {
    save_result_ = -1;
    co_return;
  }
  Painter_UI* ui = m_Painter_UI.get();
  // Read before the write and the wait, so one value decides both the panel below and the scene
  // change at the end.
  const bool bug = ui && ui->is_paint_bug_key;
  // A save that did not reach the disk is not a save: the key stays paintable
  // and nothing tells the player it was saved.
  const bool saved = map_tex_2d && write_png_texture(img_name, *map_tex_2d);
  save_result_ = saved ? 1 : -1;
  if (saved) {
    if (auto* c = object().get_component<Collider>()) c->set_enabled(false);
    if (!bug && ui)
      if (Object* ads = ui->ads_panel_obj.get()) ads->set_active(true);
  }
  co_await wait_end_of_frame();
  // The answer is settled before the scene change starts, and after a failed write too, so the
  // same confirmation is not used twice.
  settle_ensure();
  if (saved && bug) fade_to_scene(scene(), "bugss");
}

bool Tex2D_Lib::Auto_Save() {
  if (!map_tex_2d || img_name.empty()) return false;
  // The time is stored only after a successful write; a failed one leaves the previous time in
  // place.
  if (!write_png_texture(img_name, *map_tex_2d)) return false;
  prefs().set_string(progress_key::count_back_time, count_back_time_value(std::chrono::system_clock::now()));
  // Dropped undo copies and faces are freed by now; hand the memory back once per stroke.
  collect_unused_memory();
  return true;
}

KC_REFLECT(Tex2D_Lib) {
  c.field("temp_map_tex_2d", &Tex2D_Lib::temp_map_tex_2d)
      .field("map_tex_2d", &Tex2D_Lib::map_tex_2d)
      .field("wide", &Tex2D_Lib::wide)
      .field("height", &Tex2D_Lib::height)
      .field("img_name", &Tex2D_Lib::img_name)
      .field("file_address", &Tex2D_Lib::file_address)
      .field("m_Painter_UI", &Tex2D_Lib::m_Painter_UI)
      .field("temp_tx2", &Tex2D_Lib::temp_tx2)
      .op("Recolor", &Tex2D_Lib::Recolor)
      .op("Save_Action", &Tex2D_Lib::Save_Action)
      .op("Reset_Old_Image", &Tex2D_Lib::Reset_Old_Image)
      .op("Auto_Save", &Tex2D_Lib::Auto_Save);
}

}  // namespace kc::game
