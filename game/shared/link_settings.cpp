/*
 * Looks up a string under "links" in settings.json, reading the file anew on each call, and
 * returns the caller's fallback when anything on the way is missing or of the wrong type.
 */
#include "game/shared/link_settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"

namespace kc::game {

std::string link_setting(const std::string& name, const std::string& fallback) {
  auto bytes = files().read_all("settings.json", 1 << 20);
  if (!bytes) return fallback;
  // The last argument turns exceptions off, so malformed JSON comes back as a discarded value.
  auto j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("links") || !j["links"].is_object()) return fallback;
  const auto& links = j["links"];
  if (!links.contains(name) || !links[name].is_string()) return fallback;
  return links[name].get<std::string>();
}

}  // namespace kc::game
