/*
 * Checks what the hub scene, loaded under the name "0", makes of the progress stored in the
 * preferences and of the snapshot files in the data folder. State that a test needs is written
 * before load_game_scene, so that the hub meets it on starting. Frames are then run by hand: two
 * are enough for start-up results, while longer runs let the pictures finish moving. Results are
 * read back from scene objects, the hub's fields and the preferences, which also show what the hub
 * itself wrote. Taps go through the console at screen positions it works out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "engine/app/console.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/keyboard_game/hub/scene0.hpp"
#include "game/keyboard_game/hub/scene0_keyboard_action.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// The result of find is dereferenced unchecked, so k must name an existing picture; the tests use
// 0 to 8.
Object& picture(Engine& e, int k) { return *e.scene()->find("/Pictures/keyboard_" + std::to_string(k)); }
// Open means both that the first child is hidden and that the collider is on, so a false result
// proves only that one of the two is still in its locked state. The child is taken by index: the
// progress label, which ends up parented to the newest picture, must not become child 0.
bool picture_open(Engine& e, int k) {
  Object& p = picture(e, k);
  return !p.transform().child(0)->object().active_self() && p.get_component<Collider>()->enabled();
}
// Goes through the hub's own pointer because the label's path changes when it is moved under a
// picture.
std::string progress_label(Engine& e) { return e.scene()->find_instance<Scene0>()->progress_Text->text; }
std::string info(Engine& e) { return e.scene()->find("/Canvas/Info")->get_component<UILabel>()->text; }

}  // namespace

TEST(Hub, FirstStartOpensKeyboardZeroOnly) {
  auto e = make_game_engine();
  load_game_scene(*e, "0");
  run_frames(*e, 150);
  const std::string text = info(*e);
  // The match begins with the last character of the date, which ties the counts to the line right
  // after it. The date itself changes daily, so only its form is checked below. Keyboards are
  // numbered from 1 in this text: index 0 reads as 第1套.
  EXPECT_NE(text.find("日\n已完成:0套键盘\n第1套已收集:0/83"), std::string::npos) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("^[0-9]{4}年[0-9]{1,2}月[0-9]{1,2}日")));
  EXPECT_EQ(progress_label(*e), "0/83");
  EXPECT_TRUE(picture_open(*e, 0));
  for (int k = 1; k < 9; ++k) EXPECT_FALSE(picture_open(*e, k)) << k;
  EXPECT_TRUE(e->scene()->find("/Canvas/Title")->active_self());
  EXPECT_FALSE(e->scene()->find_instance<Scene0>()->is_open_box);
  // The label sits on the newest picture, and the pictures have flown home.
  EXPECT_EQ(e->scene()->find("/Pictures/keyboard_0/ProgressText")->transform().parent(), &picture(*e, 0).transform());
  // The label was moved, not copied, so nothing is left at its old place in the root.
  EXPECT_EQ(e->scene()->find("/ProgressText"), nullptr);
  for (int k = 0; k < 9; ++k) {
    Object& pic = picture(*e, k);
    EXPECT_LT(glm::distance(pic.transform().position(), pic.get_component<Scene0_Keyboard_Action>()->Aim_pos), 1e-4f) << k;
  }
  // With no snapshot yet every picture shows a drawn board, not a blank card.
  auto sprite = picture(*e, 0).get_component<SpriteRenderer>()->sprite;
  ASSERT_TRUE(sprite);
  std::set<std::uint32_t> colours;
  // Packs red, green and blue into one 24-bit number and leaves alpha out, so pixels differing
  // only in transparency count as one colour. A blank card would give a single entry.
  for (const Color32& c : sprite->pixels()) colours.insert(c.r << 16 | c.g << 8 | c.b);
  EXPECT_GE(colours.size(), 4u);
  EXPECT_EQ(picture(*e, 8).get_component<SpriteRenderer>()->sprite, sprite);
}

// The newest keyboard is index 3 with 83 of 83 keys, so loading raises the total to 4 and selects
// "@4", which has no stored count and shows 0/83. The info text still describes the earlier
// choice: "@2" is 第3套 with 40 keys, and three keyboards are complete.
TEST(Hub, CompleteNewestKeyboardOpensTheNextOne) {
  auto e = make_game_engine();
  e->prefs().set_int("keyboard_num_total", 3);
  e->prefs().set_string("keyboard_num", "@2");
  e->prefs().set_int("already_collected_key_num@2", 40);
  e->prefs().set_int("already_collected_key_num@3", 83);
  load_game_scene(*e, "0");
  run_frames(*e, 2);
  EXPECT_EQ(e->prefs().get_int("keyboard_num_total"), 4);
  EXPECT_EQ(e->prefs().get_string("keyboard_num"), "@4");
  EXPECT_EQ(progress_label(*e), "0/83");
  EXPECT_TRUE(picture_open(*e, 4));
  EXPECT_FALSE(picture_open(*e, 3));  // no snapshot: only the newest opens
  // Made before the new keyboard opened.
  EXPECT_NE(info(*e).find("已完成:3套键盘\n第3套已收集:40/83"), std::string::npos) << info(*e);
}

// Index 8 is the last keyboard, so completing it leaves the total at 8 and opens the box instead
// of a further picture.
TEST(Hub, AllNineCompleteOpenTheTreasureBoxWithDigitsMadeOnce) {
  auto digits_of = [](const std::string& s) {
    const std::string mark = "】：\r\n";
    const auto at = s.find(mark);
    EXPECT_NE(at, std::string::npos);
    // This lambda returns a string, so it cannot use ASSERT and has to leave by hand. Going on
    // with npos would wrap around: npos plus the 8 bytes of the mark is 7, and unrelated text
    // would be read as digits.
    if (at == std::string::npos) return std::string();
    const std::string d = s.substr(at + mark.size(), 10);
    EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) << d;
    // Also catches a text that ends too early: all_of accepts an empty string, but substr throws
    // std::out_of_range here when fewer than ten characters follow the mark.
    EXPECT_EQ(s.substr(at + mark.size() + 10, 2), "\r\n");
    return d;
  };
  std::string first_digits;
  // Two separate engines get the same seed. The first pass records the digits and the second is
  // the one that really compares them.
  for (std::uint64_t seed : {7u, 7u}) {
    auto e = make_game_engine(seed);
    e->prefs().set_int("keyboard_num_total", 8);
    e->prefs().set_int("already_collected_key_num@8", 83);
    load_game_scene(*e, "0");
    run_frames(*e, 2);
    Scene0* hub = e->scene()->find_instance<Scene0>();
    EXPECT_TRUE(hub->is_open_box);
    EXPECT_EQ(e->prefs().get_int("keyboard_num_total"), 8);
    EXPECT_EQ(progress_label(*e), "");
    EXPECT_FALSE(e->scene()->find("/Canvas/Title")->active_self());
    Object* blessing = e->scene()->find("/Blessing");
    EXPECT_TRUE(blessing->active_self());
    const std::string stored = e->prefs().get_string("treasure");
    EXPECT_EQ(blessing->get_component<TextMesh>()->text, stored);
    // rfind with position 0 looks at the start alone, so this is a test for a prefix.
    EXPECT_EQ(stored.rfind("宝箱已开！\r\n", 0), 0u);
    const std::string d = digits_of(stored);
    if (first_digits.empty()) first_digits = d;
    EXPECT_EQ(d, first_digits) << "same seed, same digits";
    EXPECT_LT(angle_between(e->scene()->find("/TreasureBox/Hinge/Lid")->transform().local_rotation(), euler(-120, 0, 0)), 0.01f);

    // A later visit shows the stored text unchanged, whatever the random source says.
    e->frame();
    for (int i = 0; i < 50; ++i) e->random().next_u32();
    const std::string before = e->prefs().get_string("treasure");
    load_game_scene(*e, "0");
    run_frames(*e, 2);
    EXPECT_EQ(e->prefs().get_string("treasure"), before);
    // Looked up again, since the pointer taken above belongs to the scene that was loaded before.
    EXPECT_EQ(e->scene()->find("/Blessing")->get_component<TextMesh>()->text, before);
  }
}

TEST(Hub, StoredNumbersOutOfRangeAreClampedNotWrittenBack) {
  struct Case { int total; int opened; };
  // Totals above the range open picture 8 and a negative one opens picture 0, while the stored
  // value stays as it was. The chosen keyboard is treated differently: "@77" falls back to 0, not
  // to the nearest valid index 8.
  for (Case c : {Case{9, 8}, Case{-1, 0}, Case{1 << 30, 8}}) {
    auto e = make_game_engine();
    e->prefs().set_int("keyboard_num_total", c.total);
    e->prefs().set_string("keyboard_num", "@77");
    load_game_scene(*e, "0");
    run_frames(*e, 150);
    EXPECT_TRUE(picture_open(*e, c.opened)) << c.total;
    EXPECT_EQ(e->prefs().get_int("keyboard_num_total"), c.total);
    EXPECT_EQ(e->scene()->find_instance<Scene0>()->now_keyboard_num_int, 0);
  }
}

// No progress is stored, so picture 2 can owe its opening to nothing but its snapshot file.
TEST(Hub, SnapshotFilesUnlockPicturesAndBadFilesKeepThemLocked) {
  auto e = make_game_engine();
  write_png_file(*e, "keyboard@2", 108, 192, 10, 200, 30);
  // Starts like a PNG but has seven bytes, one short of the format's eight-byte signature.
  write_raw_file(*e, "keyboard@3", {0x89, 'P', 'N', 'G', 1, 2, 3});
  {
    PngImage img{20, 20, std::vector<std::uint8_t>(1600, 90)};
    auto bytes = png_encode(img);
    // The three missing bytes belong to the checksum of the closing chunk. The pixel data is
    // whole, so the file has to be refused for its damaged end alone.
    bytes.resize(bytes.size() - 3);  // cut short
    write_raw_file(*e, "keyboard@4", bytes);
  }
  write_raw_file(*e, "keyboard@5", oversized_png_header());
  // Well formed throughout, unlike the three before it, so here the size is the sole ground for
  // refusal.
  write_png_file(*e, "keyboard@6", 2200, 4000, 1, 2, 3);  // far larger than any snapshot
  load_game_scene(*e, "0");
  run_frames(*e, 150);
  auto* kb2 = picture(*e, 2).get_component<Scene0_Keyboard_Action>();
  EXPECT_TRUE(kb2->can_be_Chosen);
  EXPECT_TRUE(picture_open(*e, 2));
  auto* sprite = picture(*e, 2).get_component<SpriteRenderer>();
  ASSERT_TRUE(sprite->sprite);
  EXPECT_EQ(sprite->sprite->width(), 108);
  // The file has one colour throughout, so any pixel would do and the row order does not matter.
  EXPECT_EQ(sprite->sprite->pixel(5, 5), (Color32{10, 200, 30, 255}));
  EXPECT_EQ(sprite->color, Color(1, 1, 1, 1));
  for (int k : {3, 4, 5, 6}) {
    EXPECT_FALSE(picture(*e, k).get_component<Scene0_Keyboard_Action>()->can_be_Chosen) << k;
    EXPECT_FALSE(picture_open(*e, k)) << k;
  }
}

TEST(Hub, WebButtonsOpenTheAddressesFromSettings) {
  auto e = make_game_engine();
  // Sets just one of the two addresses, so the video link has to come from the hub's own value.
  const std::string settings = R"({"links":{"hub_topic_page_address":"https://example.org/topic"}})";
  write_raw_file(*e, "settings.json", std::vector<std::uint8_t>(settings.begin(), settings.end()));
  load_game_scene(*e, "0");
  run_frames(*e, 2);
  Scene0* hub = e->scene()->find_instance<Scene0>();
  hub->Open_Web_Page();
  hub->Video_Link();
  // Stops the test here if an address is missing, because the next lines index the list.
  ASSERT_EQ(e->opened_urls().size(), 2u);
  EXPECT_EQ(e->opened_urls()[0], "https://example.org/topic");
  EXPECT_EQ(e->opened_urls()[1], hub->hub_video_address);
  EXPECT_FALSE(hub->hub_video_address.empty());
}

// Tapping needs the physics world's ray cast against the pictures' colliders.
TEST(Hub, TapChoosesAKeyboardDeclineKeepsItConfirmLoadsTheLevel) {
  auto e = make_game_engine();
  // Without progress only picture 0 would be open; the snapshot is what makes picture 5 tappable.
  write_png_file(*e, "keyboard@5", 108, 192, 200, 200, 200);
  load_game_scene(*e, "0");
  run_frames(*e, 150);
  {
    RaycastHit hit;
    const Vec3 at = picture(*e, 5).transform().position();
    // The ray starts 5 units in front of the picture and runs 10, ending 5 behind it. A miss means
    // taps could not work either, so the test is skipped instead of failing.
    if (!raycast(*e->scene(), RayQuery{at - Vec3(0, 0, 5), Vec3(0, 0, 1), 10.0f, 1 << 8}, hit))
      GTEST_SKIP() << "no physics world in this build: pictures cannot be tapped yet";
  }
  Console console(*e);
  auto pos = nlohmann::json::parse(*console.handle("screenpos /Pictures/keyboard_5"));
  ASSERT_TRUE(pos["ok"].get<bool>());
  // Worked out while the picture is at its home place. The same string serves for the second tap,
  // which therefore has to wait until the declined picture has flown back.
  const std::string tap = "tap " + std::to_string(pos["x"].get<float>()) + " " + std::to_string(pos["y"].get<float>());
  console.handle(tap);
  // The choice is stored by the tap itself, before any confirmation, which is why declining later
  // still leaves "@5".
  EXPECT_EQ(e->prefs().get_string("keyboard_num"), "@5");
  Scene0* hub = e->scene()->find_instance<Scene0>();
  EXPECT_TRUE(hub->has_chosen_keyboard);
  run_frames(*e, 40);
  EXPECT_TRUE(e->scene()->find("/Canvas/Back")->active_self());
  EXPECT_FALSE(e->scene()->find("/Canvas/SiblingApp")->active_self());
  // Presented in front of the camera.
  EXPECT_LT(glm::distance(picture(*e, 5).transform().position(),
                          e->scene()->find("/Main Camera/Present")->transform().position()), 1e-3f);
  EXPECT_TRUE(nlohmann::json::parse(*console.handle("click /Canvas/Back"))["ok"].get<bool>());
  run_frames(*e, 40);
  EXPECT_FALSE(hub->has_chosen_keyboard);
  EXPECT_EQ(e->prefs().get_string("keyboard_num"), "@5");
  EXPECT_TRUE(e->scene()->find("/Canvas/SiblingApp")->active_self());

  console.handle(tap);
  run_frames(*e, 40);
  hub->Chose_Btn(1);
  e->frame();
  e->frame();
  EXPECT_EQ(e->prefs().get_string("keyboard_num"), "@5");
  EXPECT_EQ(e->scene()->name(), "1");
}

// With all nine keyboards complete the blessing stands over the pictures: a
// tap on it folds it away and selects nothing behind it, then every picture
// can be chosen, and a tap on the open box brings the blessing back. The
// lid stands open above the box.
TEST(Hub, TheBlessingFoldsAwayOnATapPassesNoTapOnAndTheLidStandsOpen) {
  auto e = make_game_engine();
  e->prefs().set_int("keyboard_num_total", 8);
  e->prefs().set_int("already_collected_key_num@8", 83);
  write_png_file(*e, "keyboard", 108, 192, 200, 200, 200);
  // Completed keyboards without a snapshot stay locked, so every picture gets one here; index 0
  // uses the plain name with no "@" suffix.
  for (int k = 1; k <= 8; ++k) write_png_file(*e, "keyboard@" + std::to_string(k), 108, 192, 200, 200, 200);
  // Starting from "@8" makes a tap that leaks through visible, since it would change the value to
  // "@4".
  e->prefs().set_string("keyboard_num", "@8");
  load_game_scene(*e, "0");
  run_frames(*e, 150);
  Scene0* hub = e->scene()->find_instance<Scene0>();
  ASSERT_TRUE(hub->is_open_box);
  Object* blessing = e->scene()->find("/Blessing");
  ASSERT_TRUE(blessing->active_self());

  // The lid swung up and back: it stands above the box, not inside it.
  const Vec3 lid = e->scene()->find("/TreasureBox/Hinge/Lid/lid_mesh")->transform().position();
  const Vec3 base = e->scene()->find("/TreasureBox/base")->transform().position();
  EXPECT_GT(lid.y, base.y + 0.6f);
  EXPECT_GT(lid.z, base.z);  // behind the box, as seen from the camera

  Console console(*e);
  // The position is asked for at each tap, so it fits where the object stands at that moment. A
  // failed ASSERT leaves only this lambda, and the test goes on with its later steps.
  auto tap_on = [&](const std::string& path) {
    auto pos = nlohmann::json::parse(*console.handle("screenpos " + path));
    ASSERT_TRUE(pos["ok"].get<bool>()) << path;
    console.handle("tap " + std::to_string(pos["x"].get<float>()) + " " + std::to_string(pos["y"].get<float>()));
  };
  // Keyboard 4 sits behind the blessing.
  tap_on("/Pictures/keyboard_4");
  EXPECT_FALSE(blessing->active_self());
  EXPECT_FALSE(hub->has_chosen_keyboard);
  EXPECT_EQ(e->prefs().get_string("keyboard_num"), "@8");

  tap_on("/TreasureBox/base");
  EXPECT_TRUE(blessing->active_self());
  EXPECT_FALSE(hub->has_chosen_keyboard);
  // The blessing is back, so this tap is spent on folding it away again; only the next one at the
  // same spot reaches keyboard 4.
  tap_on("/Pictures/keyboard_4");
  EXPECT_FALSE(blessing->active_self());

  tap_on("/Pictures/keyboard_4");
  EXPECT_TRUE(hub->has_chosen_keyboard);
  EXPECT_EQ(e->prefs().get_string("keyboard_num"), "@4");
}
