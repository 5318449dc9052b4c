#include <gtest/gtest.h>

#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

// A material written with values of the wrong type fails the load with an
// error naming the file, the object and the field; it never escapes as a crash.
TEST(SceneMaterials, WrongTypesFailTheLoadNamingFileObjectAndField) {
  struct Case {
    const char* material;
    std::vector<std::string> expect;  // pieces the message must hold; empty: loads
  };
  const Case cases[] = {
      {R"({"shader":"unlit","color":[1,0,0,1]})", {}},
      {R"({"shader":5})", {"object /K", "MeshRenderer.material", "\"shader\"", "expected a name, got int 5"}},
      {R"({"shader":["lit"]})", {"object /K", "MeshRenderer.material", "\"shader\"", "got a list"}},
      {R"({"color":"red"})", {"object /K", "MeshRenderer.material", "\"color\""}},
      {R"({"cull":3})", {"object /K", "MeshRenderer.material", "\"cull\""}},
      {R"({"floats":{"_x":"high"}})", {"object /K", "MeshRenderer.material", "\"floats\""}},
      {R"(7)", {"object /K", "MeshRenderer.material", "expected a material"}},
  };
  for (const auto& c : cases) {
    auto e = make_engine();
    const std::string text = std::string(R"({"objects":[{"name":"K","components":[{"class":"MeshRenderer",)") +
                             R"("mesh":"cube","material":)" + c.material + "}]}]}";
    std::string err;
    auto built = build_scene_from_text(*e, text, "mat.json", "mat", &err);
    if (c.expect.empty()) {
      EXPECT_NE(built, nullptr) << c.material << "\n" << err;
      continue;
    }
    EXPECT_EQ(built, nullptr) << c.material;
    EXPECT_EQ(err.rfind("mat.json: ", 0), 0u) << err;
    for (auto& piece : c.expect) EXPECT_NE(err.find(piece), std::string::npos) << "missing \"" << piece << "\" in: " << err;
  }
}
