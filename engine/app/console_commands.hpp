#pragma once
// Console commands by the part of the engine they act on; install.cpp adds
// them all to every console.
#include "engine/app/console.hpp"

namespace kc {

// Scenes, frames, input, fields and operations, objects, preferences, files, time.
void add_engine_commands(Console& console);
// screenshot FILE.
void add_render_commands(Console& console);
// click, slider, screenpos.
void add_ui_commands(Console& console);

}  // namespace kc
