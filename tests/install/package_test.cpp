// The Debian package CPack makes: its control fields and its files.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "keycube/build_paths.hpp"
#include "keycube/install_tools.hpp"
#include "tests/engine/io/temp_folder.hpp"
#include "tests/install/run_command.hpp"

using namespace kc::test;
namespace fs = std::filesystem;

namespace {

// Asks dpkg-deb for one control field. Named alone, a field is printed as its bare value plus a
// newline, so trimming the end lets callers compare whole strings; a field the package lacks comes
// back empty.
std::string field(const fs::path& deb, const char* name) {
  CommandResult r = run_command("dpkg-deb -f " + shell_word(deb) + " " + name);
  std::string v = r.output;
  while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
  return v;
}

}  // namespace

TEST(Package, DebianPackageHasItsFieldsComputedDependsAndFiles) {
  // The && makes the exit code nonzero if either tool is absent: dpkg-deb reads the package below,
  // and dpkg-shlibdeps works out the library dependencies while CPack builds it.
  if (run_command("command -v dpkg-deb && command -v dpkg-shlibdeps").code != 0)
    GTEST_SKIP() << "not a Debian machine with dpkg-dev";
  TempFolder t;
  // CPack looks for its configuration in the current folder, hence the cd; -B sends the package to
  // the temporary folder, which starts without an older .deb to mistake for this one.
  CommandResult made = run_command("cd " + shell_word(KEYCUBE_BUILD_DIR) + " && " + shell_word(KEYCUBE_CPACK) +
                                   " -G DEB -B " + shell_word(t.path()));
  ASSERT_EQ(made.code, 0) << made.output;
  // Keeps only the text before the newline, so "amd64\n" gives "amd64" and can be part of the file
  // name.
  const std::string arch = [] {
    std::string a = run_command("dpkg --print-architecture").output;
    return a.substr(0, a.find('\n'));
  }();
  const fs::path deb = t / ("keycube_" + std::string(KEYCUBE_VERSION) + "_" + arch + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << made.output;

  EXPECT_EQ(field(deb, "Package"), "keycube");
  EXPECT_EQ(field(deb, "Version"), KEYCUBE_VERSION);
  EXPECT_EQ(field(deb, "Architecture"), arch);
  EXPECT_EQ(field(deb, "Section"), "games");
  EXPECT_FALSE(field(deb, "Maintainer").empty());
  // Searched by substring, so version limits after a name don't matter and "libbullet" also
  // matches a longer package name that starts with it.
  const std::string depends = field(deb, "Depends");
  // Computed from what the program links, plus what it loads by name at run time.
  for (const char* pkg : {"libc6", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libbullet", "libsqlite3-0", "libspng0",
                          "libegl1", "libegl-mesa0", "libgl1-mesa-dri", "libopengl0", "fonts-wqy-microhei"})
    EXPECT_NE(depends.find(pkg), std::string::npos) << pkg << " not in Depends: " << depends;

  CommandResult list = run_command("dpkg-deb -c " + shell_word(deb));
  ASSERT_EQ(list.code, 0) << list.output;
  std::set<std::string> files;
  std::istringstream lines(list.output);
  for (std::string line; std::getline(lines, line);) {
    // A listing line holds mode, owner, size and date before the path. Cutting one past the match
    // drops the space, so "... ./usr/bin/keycube" is stored as "./usr/bin/keycube"; directories
    // keep their final slash.
    const size_t at = line.find(" ./");
    if (at != std::string::npos) files.insert(line.substr(at + 1));
  }
  for (const char* f : {"./usr/bin/keycube", "./usr/share/keycube/scenes/0.json", "./usr/share/keycube/scenes/1.json",
                        "./usr/share/keycube/assets/faces/0.png", "./usr/share/keycube/assets/clips/pop.wav",
                        "./usr/share/applications/keycube.desktop",
                        "./usr/share/icons/hicolor/256x256/apps/keycube.png", "./usr/share/man/man6/keycube.6.gz",
                        "./usr/share/doc/keycube/copyright", "./usr/share/doc/keycube/changelog.gz"})
    EXPECT_TRUE(files.count(f)) << f << " not in\n" << list.output;
  // The changelog's newest entry is the package's version: the two are kept
  // in different files and must move together.
  const CommandResult top = run_command("dpkg-deb --fsys-tarfile " + shell_word(deb) +
                                        " | tar -xO ./usr/share/doc/keycube/changelog.gz | gzip -dc | head -1");
  // A pipeline's exit code is that of its last command, head, so the text is judged instead. rfind
  // from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(top.output.rfind("keycube (" + std::string(KEYCUBE_VERSION) + ") ", 0), 0u) << top.output;
  for (const std::string& f : files) {
    // "./" is the archive's own root entry, the one path allowed above ./usr/.
    EXPECT_TRUE(f == "./" || f.rfind("./usr/", 0) == 0 || f == "./usr/") << f << " outside /usr";
    EXPECT_EQ(f.find(".stamp"), std::string::npos) << f;
  }
}
