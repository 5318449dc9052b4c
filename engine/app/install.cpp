/*
 * Builds the engine's parts and hands each one to the engine, which takes ownership. The pointers
 * returned are for access only and must not be deleted.
 */
#include "engine/app/install.hpp"

#include <memory>

#include "engine/app/console_commands.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/render_module.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/ui_drawing.hpp"
#include "engine/ui/ui_system.hpp"

namespace kc {

void install_scene_builder(Engine& engine) { engine.set_scene_builder(build_scene_from_file); }

UiSystem* install_ui(Engine& engine) {
  auto ui = std::make_unique<UiSystem>();
  // Taken before the move, which leaves the unique_ptr empty.
  UiSystem* raw = ui.get();
  engine.add_module(std::move(ui));
  return raw;
}

RenderModule* install_render(Engine& engine, bool headless, std::string* error) {
  auto render = std::make_unique<RenderModule>();
  // Starts before the module is added, so a failure frees it and leaves the engine without a
  // render module.
  if (headless && !render->init_headless(error)) return nullptr;
  auto painter = std::make_shared<ScreenUiPainter>();
  // The callback's copy of the shared_ptr keeps the painter alive after this function returns.
  render->set_screen_painter([painter](Scene& scene, ScreenDrawList& list) { painter->paint(scene, list); });
  RenderModule* raw = render.get();
  engine.add_module(std::move(render));
  return raw;
}

AudioModule* install_audio(Engine& engine, bool headless) {
  auto audio = std::make_unique<AudioModule>();
  audio->open(headless ? "dummy" : nullptr);
  AudioModule* raw = audio.get();
  engine.add_module(std::move(audio));
  return raw;
}

void add_console_commands(Console& console) {
  // Order matters if names clash: a later command replaces an earlier one.
  add_engine_commands(console);
  add_ui_commands(console);
  add_render_commands(console);
}

}  // namespace kc
