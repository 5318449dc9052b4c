#pragma once
// The painter scene "2" opened through the real engine, with short-cuts to its parts.
#include <functional>
#include <memory>
#include <string>

#include "game/keyboard_game/painter/painter.hpp"
#include "game/keyboard_game/painter/painter_ui.hpp"
#include "game/keyboard_game/painter/tex2d_lib.hpp"
#include "tests/game/game_scene_fixture.hpp"

namespace kc::test {

struct PainterScene {
  std::unique_ptr<Engine> e = make_game_engine();
  kc::game::Painter* painter = nullptr;
  kc::game::Painter_UI* ui = nullptr;

  // Loads the painter; `setup` runs after loading and before the first frame.
  void open(int frames = 3, const std::function<void(Scene&)>& setup = {}) {
    load_game_scene(*e, "2");
    if (setup) setup(*e->scene());
    painter = e->scene()->find_instance<kc::game::Painter>();
    ui = e->scene()->find_instance<kc::game::Painter_UI>();
    run_frames(*e, frames);
  }
  kc::game::Tex2D_Lib* lib() const { return e->scene()->find_instance<kc::game::Tex2D_Lib>(); }
  Texture& face() const { return *lib()->map_tex_2d; }
  Object* key(int n) const { return e->scene()->find("/Keys/" + std::to_string(n) + "_key"); }
  bool active(const std::string& path) const { return e->scene()->find(path)->active_self(); }
  void frames(int n) { run_frames(*e, n); }
  void set_brush(float h, float s, float v, float a = 1) {
    ui->clr_h_slider->set_value(h);
    ui->clr_s_slider->set_value(s);
    ui->clr_v_slider->set_value(v);
    ui->clr_a_slider->set_value(a);
  }
};

}  // namespace kc::test
