#pragma once
// Outside web addresses are settings: "settings.json" in the data folder
// ({"links": {"NAME": "https://..."}}) overrides the value a scene gives.
#include <string>

namespace kc::game {

std::string link_setting(const std::string& name, const std::string& fallback);

}  // namespace kc::game
