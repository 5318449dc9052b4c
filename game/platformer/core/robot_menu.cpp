/*
 * Sells upgrades for coins and shows the menu hint while the robot stands on a menu platform.
 * Coins and levels live in lit_prefs, and prices are worked out from the stored levels, so labels
 * and purchases follow the same source. A purchase writes the store, passes the new value to the
 * robot or gun where they keep a copy, then redraws labels and the user info. Opening the menu
 * disables shooting, and closing it enables shooting again.
 */
#include "game/platformer/core/robot_menu.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/lit_prefs.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/robot_shot.hpp"
#include "game/platformer/core/user_info_canvas.hpp"

namespace kc::game {

namespace {

const Color kAffordable{1, 1, 1, 1};
const Color kTooDear{0.5f, 0.5f, 0.5f, 1};

void label(const Ref<UILabel>& l, const std::string& text, bool affordable) {
  if (UILabel* p = l.get()) {
    p->text = text;
    p->color = affordable ? kAffordable : kTooDear;
  }
}

}  // namespace

// Each purchase raises its own price by 10 coins: levels grow by 1 and are multiplied by 10, while
// the jump and ammo bonuses already grow by 10. A level of 3 costs 130, and a bonus of 20 costs
// 120.
int Robot_Menu::price_of(const std::string& item_name) {
  using namespace lit_prefs;
  if (item_name == kLightLevel || item_name == kDefence) return 10 * read(item_name) + 100;
  if (item_name == kJumpBonus || item_name == kAmmoBonus) return read(item_name) + 100;
  return 0;
}

// Closing at the start puts the page objects into their initial state and enables the gun.
void Robot_Menu::start() {
  Refresh_Btn_Txt();
  Do_Close_Menu();
}

void Robot_Menu::update() { Judge_Show_Info(); }

// The flag remembers the last state handled, so the camera and the hint are touched only on the
// frame the robot steps on or off. That is why the hint stays hidden after Do_Open_Menu while the
// robot remains on the platform.
void Robot_Menu::Judge_Show_Info() {
  Robot_Ctrl* robot = m_Robot_Ctrl.get();
  if (!robot) return;
  if (robot->is_on_menu_platform && !is_do_show_info) {
    is_do_show_info = true;
    if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) cam->can_open_menu = true;
    if (Object* o = info_trans.get()) o->set_active(true);
  } else if (!robot->is_on_menu_platform && is_do_show_info) {
    is_do_show_info = false;
    if (Lit_Cam_Ctrl* cam = m_Cam_Ctrl.get()) cam->can_open_menu = false;
    if (Object* o = info_trans.get()) o->set_active(false);
  }
}

void Robot_Menu::Do_Open_Menu() {
  if (Robot_Shot* gun = scene().find_instance<Robot_Shot>()) gun->can_shot = false;
  if (Object* o = robot_menu_obj.get()) o->set_active(true);
  if (Object* o = info_trans.get()) o->set_active(false);
  if (Robot_Ctrl* robot = m_Robot_Ctrl.get()) robot->now_menu_board_Platform_Value_Fix = nullptr;
}

void Robot_Menu::Do_Close_Menu() {
  if (Robot_Shot* gun = scene().find_instance<Robot_Shot>()) gun->can_shot = true;
  if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>()) hud->User_Info(false);
  for (auto& r : init_open_robot_menu_objs)
    if (Object* o = r.get()) {
      // Page buttons shrink the pages they close to scale 0, so activating a page alone would
      // leave it invisible.
      o->transform().set_local_scale(Vec3(1));
      o->set_active(true);
    }
  // This runs after the opening loop, so an object in both lists ends up inactive.
  for (auto& r : init_close_robot_menu_objs)
    if (Object* o = r.get()) o->set_active(false);
  if (Object* o = robot_menu_obj.get()) o->set_active(false);
}

void Robot_Menu::Refresh_Btn_Txt() {
  using namespace lit_prefs;
  const int c = read(kIcon);
  // A label turns grey when the coins fall short of the price; having exactly the price is enough.
  auto offer = [&](const Ref<UILabel>& l, const char* what, std::string_view key) {
    const int price = price_of(std::string(key));
    label(l, std::string(what) + std::to_string(price) + "金币", c >= price);
  };
  offer(guangyuanrongliang_buy_txt, "光源容量+1\n", kLightLevel);
  if (read(kJumpBonus) < kJumpBonusMax) offer(tiaoyue_buy_txt, "跳跃距离+10\n", kJumpBonus);
  else label(tiaoyue_buy_txt, "跳跃距离已最大", false);
  offer(jinkoubei_txt, "弹药容量+10\n", kAmmoBonus);
  offer(fangyu_buy_txt, "防御力+1\n", kDefence);
}

// An unknown name gets price 0 but matches no branch, so nothing is written and only the display
// is refreshed.
void Robot_Menu::Buy_Action(std::string item_name) {
  using namespace lit_prefs;
  // Coins and price are taken once, before any write. The price depends on the level that pay
  // raises, so reading it later would give the next price.
  const int c = read(kIcon);
  const int price = price_of(item_name);
  // Coins and the level key change in the same frame, so they reach the store
  // in one transaction.
  auto pay = [&](std::string_view key, int gain) {
    write(kIcon, c - price);
    write(key, read(key) + gain);
  };
  if (item_name == kLightLevel || item_name == kDefence) {
    if (c >= price) pay(item_name, 1);
  } else if (item_name == kJumpBonus) {
    if (read(kJumpBonus) < kJumpBonusMax && c >= price) {
      pay(kJumpBonus, 10);
      // The robot keeps its own copy of the charge limit, which has to be renewed here. A bonus of
      // 20 gives 420.
      if (Robot_Ctrl* robot = m_Robot_Ctrl.get()) robot->now_my_max_touch_time = read(kJumpBonus) + 400;
    }
  } else if (item_name == kAmmoBonus) {
    if (c >= price) {
      pay(kAmmoBonus, 10);
      // Reloads the magazine to its new capacity as well, so a bonus of 10 leaves 20 bullets
      // ready.
      if (Robot_Shot* gun = scene().find_instance<Robot_Shot>()) gun->Refresh_Weapon_Data();
    }
  }
  // Runs after refused purchases too, so the labels always show the stored state.
  Refresh_Btn_Txt();
  if (User_Info_Canvas* hud = scene().find_instance<User_Info_Canvas>()) hud->User_Info(true);
}

KC_REFLECT(Robot_Menu) {
  c.field("m_Robot_Ctrl", &Robot_Menu::m_Robot_Ctrl)
      .field("m_Cam_Ctrl", &Robot_Menu::m_Cam_Ctrl)
      .field("info_trans", &Robot_Menu::info_trans)
      .field("is_do_show_info", &Robot_Menu::is_do_show_info)
      .field("robot_menu_obj", &Robot_Menu::robot_menu_obj)
      .field("init_open_robot_menu_objs", &Robot_Menu::init_open_robot_menu_objs)
      .field("init_close_robot_menu_objs", &Robot_Menu::init_close_robot_menu_objs)
      .field("guangyuanrongliang_buy_txt", &Robot_Menu::guangyuanrongliang_buy_txt)
      .field("tiaoyue_buy_txt", &Robot_Menu::tiaoyue_buy_txt)
      .field("jinkoubei_txt", &Robot_Menu::jinkoubei_txt)
      .field("fangyu_buy_txt", &Robot_Menu::fangyu_buy_txt)
      .op("Do_Open_Menu", &Robot_Menu::Do_Open_Menu)
      .op("Do_Close_Menu", &Robot_Menu::Do_Close_Menu)
      .op("Buy_Action", &Robot_Menu::Buy_Action)
      .op("Refresh_Btn_Txt", &Robot_Menu::Refresh_Btn_Txt);
}

}  // namespace kc::game
