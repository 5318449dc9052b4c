#pragma once
// A pulsing link button: the sibling app's page, a community post, or a
// named scene through the fade.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace kc::game {

class Jump_To_Velu_Pan : public Behaviour {
 public:
  Vec3 scal0{1};
  Vec3 scal1{1.1f};
  std::string sibling_app_page_address = "https://keycube.example/apps/sibling";
  std::string community_post_address = "https://keycube.example/community/keycube";

  void start() override;
  void update() override;
  void Do_Jump_To_Velu_Pan();
  void Do_Jump_To_Page();
  void Do_Jump_To_Scene(std::string str);
};

// Fades to a scene through the scene's Black_Mask; ignored without one.
void fade_to_scene(Scene& scene, const std::string& name);

}  // namespace kc::game
