// Console command of the drawing layer: screenshot FILE.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/app/console_args.hpp"
#include "engine/app/console_commands.hpp"
#include "engine/core/engine.hpp"
#include "engine/io/png_codec.hpp"
#include "engine/io/safe_file.hpp"
#include "engine/render/render_module.hpp"

namespace kc {

namespace {

using Json = nlohmann::json;

Json screenshot(Console& c, const std::vector<std::string>&, const std::string& rest) {
  const std::string file = console_args::unquoted(rest);  // a name with spaces comes quoted
  if (file.empty()) throw Console::Usage{};
  Engine& e = c.engine();
  RenderModule* rm = e.module<RenderModule>();
  if (!rm || !rm->ready()) throw Console::Error("screenshot needs the drawing layer, which is not running");
  Scene* s = e.scene();
  if (!s) throw Console::Error("no scene is loaded");
  PngImage img;
  std::string error;
  if (!rm->capture(e, *s, img.rgba, img.width, img.height, &error)) throw Console::Error(error);
  std::vector<std::uint8_t> bytes = png_encode(img);
  if (bytes.empty()) throw Console::Error("the picture could not be encoded");
  // The same safe replacement as the data folder: never through a planted link.
  if (!replace_file_safely(file, bytes, &error)) throw Console::Error(error);
  return {{"width", img.width}, {"height", img.height}};
}

}  // namespace

void add_render_commands(Console& c) { c.add({"screenshot", "screenshot FILE", screenshot}); }

}  // namespace kc
