/*
 * Checks how JSON arguments reach a reflected method, both through a button's on_click binding and
 * through a direct call on the method's OpInfo. The shared helper writes a scene with one Probe
 * and one button bound to it; good arguments are followed to the probe log, and bad ones must stop
 * the scene from being built.
 */
#include <gtest/gtest.h>

#include "engine/core/reflection.hpp"
#include "engine/ui/ui_elements.hpp"
#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// arg is pasted in as raw JSON while op gets quotes, so a string argument has to bring its own.
std::string button_calling(const std::string& op, const std::string& arg) {
  return R"({"objects":[{"name":"A","components":[{"class":"Probe","label":"a"}]},
    {"name":"Canvas","components":[{"class":"Canvas"}],"children":[
      {"name":"Btn","components":[{"class":"UIRect"},{"class":"UIImage"},
        {"class":"UIButton","on_click":[{"target":"/A:Probe","op":")" + op + R"(","arg":)" + arg + "}]}]}]}]}";
}

}  // namespace

TEST(Operations, SeveralArgumentsArriveInOrderFromABindingAndAsOneArray) {
  probe_log().clear();
  auto e = make_engine();
  Scene& s = load_text(*e, button_calling("Mix", R"([true, 3, "x y", [0, 2, 0]])"));
  ASSERT_TRUE(s.find("/Canvas/Btn")->get_component<UIButton>()->click());
  // Mix logs only the y of its vector, and std::to_string prints a float with six decimals, so [0,
  // 2, 0] shows up as 2.000000.
  EXPECT_NE(std::find(probe_log().begin(), probe_log().end(), "a:mix true 3 x y 2.000000"), probe_log().end());

  const OpInfo* sum = Registry::instance().find("Probe")->op("Sum");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->arg_count, 2);
  EXPECT_EQ(sum->arg_type, "float, float");
  Component& probe = *s.find("/A")->get_component<Probe>();
  EXPECT_FLOAT_EQ(sum->call(probe, Json::array({1.5, 2}), &s).get<float>(), 3.5f);
}

TEST(Operations, ABindingWithTheWrongArgumentsFailsToLoadNamingThem) {
  struct Case { const char* name; const char* arg; const char* piece; };
  // Messages count arguments from one: "three" stands where Mix takes its int, the second
  // parameter.
  const Case cases[] = {
      {"too few", R"([true, 3, "x"])", "expected 4 arguments"},
      {"not an array", "true", "expected 4 arguments"},
      {"wrong type", R"([true, "three", "x", [0, 0, 0]])", "argument 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make_engine();
    std::string err;
    auto built = build_scene_from_text(*e, button_calling("Mix", c.arg), "ops.json", "ops", &err);
    EXPECT_EQ(built, nullptr);
    EXPECT_NE(err.find("ops.json"), std::string::npos) << err;
    EXPECT_NE(err.find("/Canvas/Btn"), std::string::npos) << err;
    EXPECT_NE(err.find(c.piece), std::string::npos) << err;
  }
}
