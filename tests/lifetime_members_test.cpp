// No scene, layer, service or record of the game keeps a plain pointer to a display object in a
// member: what is kept beyond the current call is a Ref, which cannot dangle. The display tree
// itself (its parent and child links) and the engine's own bookkeeping of it are the exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace hl {
namespace {

// The source with comments, strings and preprocessor lines blanked out.
std::string codeOnly(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n')
                ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/'))
                ++i;
            ++i;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            char q = c;
            out += ' ';
            for (++i; i < src.size() && src[i] != q; ++i)
                if (src[i] == '\\') ++i;
        } else if (c == '#' && (out.empty() || out.back() == '\n')) {
            while (i < src.size() && src[i] != '\n')
                ++i;
            out += '\n';
        } else {
            out += c;
        }
    }
    return out;
}

// Declarations directly inside a class or struct body that hold a pointer to a display type
// (also in a container or an array). Functions and callbacks (anything with a parenthesis) are
// not data members and are skipped.
std::vector<std::string> displayPointerMembers(const std::string& src) {
    static const std::regex pointer(R"(\b(Node|Group|Image|Sprite|Text|RectShape|Line)\s*\*)");
    const std::string code = codeOnly(src);
    enum Scope { Other, Class, Init };
    std::vector<Scope> scopes;
    std::string stmt;
    std::vector<std::string> found;
    static const std::regex head(R"(\b(class|struct|union)\b)");
    static const std::regex notClass(R"(\benum\b|\(|=)");
    static const std::regex access(R"(\b(public|private|protected)\s*$)");
    static const std::regex opener(R"(\b(class|struct|union|enum|namespace)\b|\()");
    for (char c : code) {
        const bool inInit = !scopes.empty() && scopes.back() == Init;
        if (c == '{') {
            // A brace initializer of a member ("= {}", "{nullptr}") belongs to its statement.
            if (inInit ||
                (!scopes.empty() && scopes.back() == Class && !stmt.empty() &&
                 stmt.find_first_not_of(" \t\n") != std::string::npos && !std::regex_search(stmt, opener))) {
                scopes.push_back(Init);
                continue;
            }
            scopes.push_back(std::regex_search(stmt, head) && !std::regex_search(stmt, notClass) ? Class
                                                                                                 : Other);
            stmt.clear();
        } else if (c == '}') {
            if (!scopes.empty()) scopes.pop_back();
            if (!inInit) stmt.clear();
        } else if (inInit) {
            continue;
        } else if (c == ';') {
            if (!scopes.empty() && scopes.back() == Class && stmt.find('(') == std::string::npos &&
                std::regex_search(stmt, pointer)) {
                std::string s = std::regex_replace(stmt, std::regex(R"(\s+)"), " ");
                s = s.substr(s.find_first_not_of(' '));
                found.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
            }
            stmt.clear();
        } else if (c == ':' && std::regex_search(stmt, access)) {
            stmt.clear();
        } else {
            stmt += c;
        }
    }
    return found;
}

TEST(DisplayPointerMembers, TheScanFindsPlantedMembers) {
    const std::string planted = R"(
        struct Panel {
            Image* card = nullptr; // a plain pointer
            std::vector<Sprite*> floors;
            Text* labels[4] = {};
            Ref<Group> kept;
            std::function<void(Node*)> onPick;
            Image* make(Group& parent);
          private:
            RectShape *mask;
        };
        void f() { Image* local = nullptr; struct { int x; } s; }
        class Scene : public Base {
          public:
            Line* rule;
        };
    )";
    EXPECT_EQ(displayPointerMembers(planted),
              (std::vector<std::string>{"Image* card = nullptr", "std::vector<Sprite*> floors",
                                        "Text* labels[4] =", "RectShape *mask", "Line* rule"}));
}

TEST(DisplayPointerMembers, NoneInTheGame) {
    // The display tree and the engine's private bookkeeping of it hold the objects themselves.
    const std::vector<std::string> treeItself = {"platform/core/display.h", "platform/core/display.cpp",
                                                 "platform/core/engine_impl.h", "platform/sdl/renderer.h",
                                                 "platform/sdl/renderer.cpp"};
    std::vector<std::string> found;
    for (const char* dir : {"app", "day", "manage", "front", "game", "model", "tower", "platform"}) {
        for (const auto& e : fs::recursive_directory_iterator(fs::path(HOISTLING_SOURCE_DIR) / dir)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string rel = fs::relative(e.path(), HOISTLING_SOURCE_DIR).string();
            if (std::find(treeItself.begin(), treeItself.end(), rel) != treeItself.end()) continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            for (const std::string& m : displayPointerMembers(ss.str()))
                found.push_back(rel + ": " + m);
        }
    }
    std::string list;
    for (const auto& f : found)
        list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << found.size() << " members keep a plain display pointer:" << list;
}

} // namespace
} // namespace hl
