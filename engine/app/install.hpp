#pragma once
// Where the engine is put together: the executable, the tests and the
// benchmarks give an engine its parts through these calls and nothing else.
#include <string>

namespace kc {

class AudioModule;
class Console;
class Engine;
class RenderModule;
class UiSystem;

// Scenes are built from their description files.
void install_scene_builder(Engine& engine);
// Screen UI: layout and pointer events.
UiSystem* install_ui(Engine& engine);
// Drawing, with the screen UI painted over the cameras. Headless it draws
// offscreen on EGL and is null (with `error`) when that cannot start; with a
// window, the window gives it its context later.
RenderModule* install_render(Engine& engine, bool headless, std::string* error = nullptr);
// Sound; headless runs use the silent driver, nobody is listening.
AudioModule* install_audio(Engine& engine, bool headless);
// Every console command of the engine's parts (the console's constructor calls it).
void add_console_commands(Console& console);

}  // namespace kc
