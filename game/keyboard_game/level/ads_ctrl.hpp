#pragma once
// The panel shown when the last heart is lost: how far the goal still is,
// and three ways on — back to the hub, play on with one heart, or the
// reward link that ends the level as won.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Ads_Ctrl : public Behaviour {
 public:
  Ref<UIButton> Ads_Btn;
  Ref<UILabel> ads_btn_text;
  Ref<Object> replay_btn_obj;
  Ref<Object> judge_same_btn0;
  Ref<Object> judge_same_btn1;
  Ref<UILabel> info_txt;
  // A setting: settings.json's "reward_app_page_address" overrides it.
  std::string reward_app_page_address = "https://keycube.example/apps/sibling/store";

  void on_enable() override;
  void Jump_To_Scene();
  void Close_Ads_Panel();
  void Has_Download_Ads();

  inline static const std::string kInfoHead = "哎呦，嘿，啧\n距离终点:";
  inline static const std::string kInfoTail = "步";
  inline static const std::string kAdsBtnLabel = "迷途知返";

 private:
  Routine Do_Has_Download_Ads();
  bool reward_taken_ = false;
  unsigned long long closed_frame_ = ~0ull;
};

}  // namespace kc::game
