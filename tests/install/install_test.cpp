// `cmake --install` into a fresh prefix: the layout a desktop expects, and
// the installed tree running on its own, moved elsewhere, from another folder.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/png_codec.hpp"
#include "keycube/build_paths.hpp"
#include "keycube/install_tools.hpp"
#include "tests/engine/io/temp_folder.hpp"
#include "tests/install/run_command.hpp"

using namespace kc;
using namespace kc::test;
namespace fs = std::filesystem;

namespace {

// Runs the installed program with the source and build trees out of sight
// (empty folders mounted over them in a private mount namespace) where the
// system allows it, so only what was installed can be found.
std::string hidden_trees_prefix() {
  if (run_command("unshare -rm true").code != 0) return "";
  std::string mounts = "mount -t tmpfs none " + shell_word(KEYCUBE_SOURCE_DIR);
  const std::string src = KEYCUBE_SOURCE_DIR, build = KEYCUBE_BUILD_DIR;
  if (build.rfind(src + "/", 0) != 0) mounts += " && mount -t tmpfs none " + shell_word(build);
  return "unshare -rm sh -c '" + mounts + " && exec \"$0\" \"$@\"' ";
}

CommandResult run_installed(const fs::path& prefix, const fs::path& cwd, const std::string& flags) {
  return run_command("cd " + shell_word(cwd) + " && env -u KEYCUBE_SCENES -u KEYCUBE_ASSETS " + hidden_trees_prefix() +
                     shell_word(prefix / "bin/keycube") + " " + flags);
}

}  // namespace

TEST(Install, InstalledTreeHasItsLayoutAndRunsMovedFromAnyFolder) {
  TempFolder t;
  const fs::path prefix = t / "prefix";
  CommandResult inst = run_command(std::string(shell_word(KEYCUBE_CMAKE)) + " --install " + shell_word(KEYCUBE_BUILD_DIR) +
                                   " --prefix " + shell_word(prefix));
  ASSERT_EQ(inst.code, 0) << inst.output;

  for (const char* rel : {"bin/keycube", "share/keycube/scenes/0.json", "share/keycube/scenes/1.json",
                          "share/keycube/scenes/level/keys.json", "share/keycube/assets/faces/0.png",
                          "share/keycube/assets/clips/pop.wav", "share/applications/keycube.desktop",
                          "share/icons/hicolor/256x256/apps/keycube.png", "share/man/man6/keycube.6.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / rel)) << rel;
  EXPECT_FALSE(fs::exists(prefix / "share/keycube/assets/.stamp"));

  const std::string desktop = read_file(prefix / "share/applications/keycube.desktop");
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Keycube\n", "\nExec=keycube\n",
                           "\nIcon=keycube\n", "\nCategories=Game;\n", "\nComment=", "\nComment[zh_CN]="})
    EXPECT_NE(desktop.find(line), std::string::npos) << line;
  // What desktops read: the freedesktop rules, checked by their own tool.
  if (run_command("command -v desktop-file-validate").code == 0) {
    const CommandResult valid = run_command("desktop-file-validate " + shell_word(prefix / "share/applications/keycube.desktop"));
    EXPECT_EQ(valid.code, 0) << valid.output;
    EXPECT_EQ(valid.output, "") << valid.output;
  }

  const std::string icon = read_file(prefix / "share/icons/hicolor/256x256/apps/keycube.png");
  const PngDecodeResult png = png_decode(std::vector<std::uint8_t>(icon.begin(), icon.end()));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.image.width, 256);
  EXPECT_EQ(png.image.height, 256);

  const CommandResult man = run_command("gzip -dc " + shell_word(prefix / "share/man/man6/keycube.6.gz"));
  ASSERT_EQ(man.code, 0) << man.output;
  for (const char* piece : {".TH KEYCUBE 6", ".SH OPTIONS", "\\-\\-headless", "\\-\\-run SECONDS", ".SH KEYS IN THE WINDOW",
                            ".B F11", ".SH ENVIRONMENT", "KEYCUBE_SCENES"})
    EXPECT_NE(man.output.find(piece), std::string::npos) << piece << " in\n" << man.output;

  // Moved as a whole, run from an unrelated folder: scene "1" plays headless.
  const fs::path moved = t / "elsewhere";
  fs::rename(prefix, moved);
  fs::create_directories(t / "somewhere");
  CommandResult run = run_installed(moved, t / "somewhere", "--headless --scene 1 --run 2");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.find("not found"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("missing"), std::string::npos) << run.output;

  // Its scenes taken away, it says where it looked rather than finding the
  // tree it was built from.
  fs::rename(moved / "share/keycube/scenes", moved / "share/keycube/scenes.away");
  CommandResult lost = run_installed(moved, t / "somewhere", "--headless --run 1");
  EXPECT_EQ(lost.code, 1) << lost.output;
  EXPECT_NE(lost.output.find("no scenes folder: tried " + (moved / "share/keycube/scenes").string()), std::string::npos)
      << lost.output;
}
