// `cmake --install` into a fresh prefix: the game, its assets, the desktop entry and the icons, and
// the installed game finding its assets from its own place.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string, not an error, so a check that some text is
// absent also passes when the file is missing.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(DesktopInstall, APrefixGetsTheGameItsAssetsEntryAndIcons) {
    const fs::path build = fs::path(HOISTLING_GAME_EXE).parent_path();
    // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer that
    // ends in them.
    std::string t = (fs::temp_directory_path() / "hoistling-prefix XXXXXX").string(); // a space, too
    const fs::path prefix = mkdtemp(t.data());
    // The single quotes keep the prefix, with its space, one shell argument.
    const std::string cmd =
        "cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const fs::path exe = prefix / "bin" / "hoistling";
    EXPECT_TRUE(fs::exists(exe));
    EXPECT_TRUE(fs::exists(prefix / "share/hoistling/assets/art/statbar.png"));
    const std::string entry = slurp(prefix / "share/applications/hoistling.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos);
    // The path must be absolute and in double quotes, or the space in the prefix would split it
    // into two arguments.
    EXPECT_NE(entry.find("Exec=\"" + exe.string() + "\""), std::string::npos) << entry;
    // The newline pins the whole value: a bare name that is looked up in the icon theme, with no
    // path or extension.
    EXPECT_NE(entry.find("Icon=hoistling\n"), std::string::npos);
    for (int n : {16, 32, 48, 64, 128, 256}) {
        const fs::path icon = prefix / "share/icons/hicolor" / (std::to_string(n) + "x" + std::to_string(n)) /
                              "apps/hoistling.png";
        SDL_Surface* s = IMG_Load(icon.string().c_str());
        ASSERT_NE(s, nullptr) << icon;
        EXPECT_EQ(s->w, n);
        SDL_FreeSurface(s);
    }

    // Started without --assets, from its own place: every picture of the day is found.
    const fs::path script = prefix / "check.scn";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game reads it.
    std::ofstream(script) << "start\nwait 100\ngoto game\nwait 500\nexpect touchables contains \"statbar\"\n"
                             "dump "
                          << (prefix / "state.json").string() << "\n";
    // Starting from / means assets can't be found by way of the directory the test runs in.
    const std::string run =
        "cd / && '" + exe.string() + "' --headless --script '" + script.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(run.c_str()), 0);
    const std::string state = slurp(prefix / "state.json");
    // This also proves the dump was written; with an empty state the two checks below would pass
    // for nothing.
    EXPECT_NE(state.find("\"statbar\""), std::string::npos);
    EXPECT_EQ(state.find("Couldn't load image"), std::string::npos);
    EXPECT_EQ(state.find("Couldn't load sound"), std::string::npos);

    // With an error code remove_all doesn't throw on a file it can't delete, so a failed cleanup
    // doesn't fail the test.
    std::error_code ec;
    fs::remove_all(prefix, ec);
}

} // namespace
