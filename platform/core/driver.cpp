// The script driver: reads a scenario, checks every line, then runs the commands against the host.
#include "platform/core/driver.h"

#include "platform/core/engine.h"
#include "platform/core/widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

namespace hl {

using nlohmann::json;

// ---- paths and comparisons ------------------------------------------------------------------

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as
// C3 A9 counts once. This is the length lookup() gives for a text.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

// An array index at the front of rest, "[n]" or (after a dot) "n"; returns the index and the rest.
std::optional<std::pair<size_t, std::string_view>> leadingIndex(std::string_view rest) {
    bool bracket = !rest.empty() && rest[0] == '[';
    size_t i = bracket ? 1 : 0, start = i;
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])))
        ++i;
    // At least one digit is needed, and nine at most: 999999999 still fits an unsigned long, so
    // stoul below cannot overflow.
    if (i == start || i - start > 9) return std::nullopt;
    size_t idx = std::stoul(std::string(rest.substr(start, i - start)));
    if (bracket) {
        if (i >= rest.size() || rest[i] != ']') return std::nullopt;
        ++i;
    } else if (i < rest.size() && rest[i] != '.' && rest[i] != '[') {
        // A bare index must end at the end of the text, a dot or a bracket: "3abc" is no index,
        // while "3.name" and "3[0]" are.
        return std::nullopt;
    }
    rest.remove_prefix(i);
    // The dot after the index is dropped too, so "[3].name" gives 3 and "name", ready for the next
    // lookup() step.
    if (!rest.empty() && rest[0] == '.') rest.remove_prefix(1);
    return std::make_pair(idx, rest);
}

// Walks the path by recursion, taking one key or index off the front of rest at each step; an
// empty rest means the value has been reached. The result is a copy. Nothing is returned when a
// step has no match, which keeps a missing value apart from a JSON null.
std::optional<json> lookup(const json& v, std::string_view rest) {
    if (rest.empty()) return v;
    if (v.is_object()) {
        // The longest key that is the whole rest, or is followed by '.' or '['.
        const std::string* best = nullptr;
        // Keys may themselves hold dots or brackets, so the path cannot simply be split at each
        // dot. With keys "a" and "a.b", the path "a.b.c" goes on into "a.b" with "c" left over.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            if (k.empty() || k.size() > rest.size() || rest.compare(0, k.size(), k) != 0) continue;
            // Refuses a key that only begins the path's word: "coin" must not match "coins".
            if (k.size() < rest.size() && rest[k.size()] != '.' && rest[k.size()] != '[') continue;
            if (!best || k.size() > best->size()) best = &k;
        }
        if (best) {
            std::string_view next = rest.substr(best->size());
            if (!next.empty() && next[0] == '.') next.remove_prefix(1);
            if (auto found = lookup(v.at(*best), next)) return found;
        }
    }
    if (v.is_array()) {
        if (auto ix = leadingIndex(rest)) {
            if (ix->first >= v.size()) return std::nullopt;
            return lookup(v[ix->first], ix->second);
        }
    }
    // Reached when no key or index matched, so an object's own "length" key is found first. Only
    // arrays and texts have a length here; other values end as not found.
    if (rest == "length") {
        if (v.is_array()) return json(v.size());
        if (v.is_string()) return json(utf8Length(v.get_ref<const std::string&>()));
    }
    return std::nullopt;
}

// Two integers compare exactly. As soon as one side is a float, a difference of 1e-9 is allowed,
// scaled by the larger magnitude once that exceeds 1, so a computed 0.1 + 0.2 equals a written
// 0.3, and near 2000000 the slack is 0.002.
bool sameValue(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        if (a.is_number_float() || b.is_number_float()) {
            double x = a.get<double>(), y = b.get<double>();
            return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
        }
        return a == b;
    }
    return a == b;
}

} // namespace

namespace {

// The text with each invalid UTF-8 sequence replaced by U+FFFD (the JSON writer's own replacement),
// or nothing when it is valid.
std::optional<std::string> repaired(const std::string& s) {
    // A text of plain ASCII is valid UTF-8 by definition, which spares most texts the cost of the
    // dump below.
    bool ascii =
        std::all_of(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    if (ascii) return std::nullopt;
    // The strict dump() serves as the validity test: it throws on invalid UTF-8. Only then is the
    // text dumped again with the replacing handler and parsed back into a plain string.
    try {
        (void)json(s).dump();
        return std::nullopt;
    } catch (const json::exception&) {
        return json::parse(json(s).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
    }
}

} // namespace

// Repairs the document in place, going down through arrays and objects. Values are mended where
// they stand; keys need the extra pass below.
void replaceInvalidUtf8(json& doc) {
    if (doc.is_string()) {
        if (auto fixed = repaired(doc.get_ref<const std::string&>())) doc = std::move(*fixed);
    } else if (doc.is_array()) {
        for (auto& e : doc)
            replaceInvalidUtf8(e);
    } else if (doc.is_object()) {
        bool badKey = false;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            replaceInvalidUtf8(it.value());
            badKey = badKey || repaired(it.key());
        }
        // An object's key cannot be changed in place, so the object is rebuilt once any key needs
        // repair. The values were already mended in the loop above and are only moved over. If two
        // keys become the same text, the later one's value stays.
        if (badKey) {
            json fixed = json::object();
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                auto key = repaired(it.key());
                fixed[key ? *key : it.key()] = std::move(it.value());
            }
            doc = std::move(fixed);
        }
    }
}

// Gives null both for a missing path and for a value that is null; a caller that must tell them
// apart uses lookup().
json lookupPath(const json& doc, const std::string& path) {
    auto v = lookup(doc, path);
    return v ? *v : json(nullptr);
}

// Equality works between any kinds, and a number and a text are simply unequal. "contains" means
// an equal element in an array, a substring in a text, or a key in an object. An operator not
// known here gives false.
bool compareValues(const json& actual, const std::string& op, const json& expected) {
    if (op == "==") return sameValue(actual, expected);
    if (op == "!=") return !sameValue(actual, expected);
    if (op == "contains") {
        if (actual.is_array()) {
            for (const auto& e : actual)
                if (sameValue(e, expected)) return true;
            return false;
        }
        if (actual.is_string() && expected.is_string())
            return actual.get_ref<const std::string&>().find(expected.get_ref<const std::string&>()) !=
                   std::string::npos;
        if (actual.is_object() && expected.is_string()) return actual.contains(expected.get<std::string>());
        return false;
    }
    int cmp;
    if (actual.is_number() && expected.is_number()) {
        double x = actual.get<double>(), y = expected.get<double>();
        // Nearly equal numbers count as equal before their order is looked at, so <= and >= accept
        // a rounding difference, and < and > do not hold because of one.
        cmp = sameValue(actual, expected) ? 0 : (x < y ? -1 : 1);
    } else if (actual.is_string() && expected.is_string()) {
        int c = actual.get_ref<const std::string&>().compare(expected.get_ref<const std::string&>());
        cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        return false; // ordering between different kinds never holds
    }
    if (op == "<") return cmp < 0;
    if (op == "<=") return cmp <= 0;
    if (op == ">") return cmp > 0;
    if (op == ">=") return cmp >= 0;
    return false;
}

// ---- the default reveal -----------------------------------------------------------------------

namespace {

// Searches depth first and tests a group's own name before its children. Removed objects are
// skipped, since they may still exist until the engine step ends.
Node* findByName(Group& g, const std::string& name) {
    // Front to back, so the topmost object of that name wins.
    const auto& kids = g.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Node* n = *it;
        if (n->removed()) continue;
        if (n->name == name) return n;
        if (n->kind() == NodeKind::Group)
            if (Node* hit = findByName(*static_cast<Group*>(n), name)) return hit;
    }
    return nullptr;
}

// The middle of the object's bounds in content points, with all ancestor transforms applied. Both
// the aim of a tap and the on-screen test rest on this point.
Vec2 centreOf(const Node& n) {
    Bounds b = n.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Whether the centre of n lies on the content area and inside every clipping ancestor.
bool centreOnScreen(Engine& eng, const Node& n) {
    Vec2 c = centreOf(n);
    if (c.x < 0 || c.y < 0 || c.x > eng.contentWidth() || c.y > eng.contentHeight()) return false;
    for (const Group* g = n.parent(); g; g = g->parent())
        if (auto clip = g->contentClip(); clip && !clip->contains(c.x, c.y)) return false;
    return true;
}

} // namespace

// Succeeds at once when the target's centre can already be seen. Otherwise it tries the ScrollList
// that holds the target, then moves the content of the nearest clipping group by hand. Each
// attempt is judged by testing the centre again, and error is filled on every failing return.
bool DriverHost::reveal(const std::string& name, std::string& error) {
    Engine& eng = engine();
    // The engine's own lookup by name comes first; the search of the whole tree also finds objects
    // that lookup does not return.
    Node* target = eng.findNamed(name);
    if (!target) target = findByName(eng.stage(), name);
    if (!target || !target->onStage()) {
        error = "reveal: nothing named " + name;
        return false;
    }
    if (centreOnScreen(eng, *target)) return true;
    // A list scrolls itself, so its own motion and ends stay right.
    if (ScrollList* list = ScrollList::holding(target)) {
        list->reveal(*target);
        if (centreOnScreen(eng, *target)) return true;
    }
    // The list's window is the nearest clipping ancestor; its child on the way down scrolls.
    Node* content = target;
    // Climbs until a group with a clip is found, keeping content one step behind. At the end
    // content is the direct child of window that holds the target, and so the object to shift.
    Group* window = target->parent();
    while (window && !window->clip) {
        content = window;
        window = window->parent();
    }
    // Without a clipping ancestor there is nothing to scroll. If the target is itself the window's
    // direct child, there is no content group between them to move.
    if (!window || content == target) {
        error = "reveal: " + name + " is not in a scrolling list";
        return false;
    }
    // The dereference is sound because the loop stopped at a group whose own clip is set, so
    // contentClip() has a value.
    Bounds win = *window->contentClip();
    Bounds all = content->contentBounds();
    Bounds tb = target->contentBounds();
    // Bring the target to the middle of the window, keeping the list's ends inside it.
    float dy = (win.yMin + win.yMax) / 2 - (tb.yMin + tb.yMax) / 2;
    // Limits the shift so that no gap opens at either end. With a window of 100..300, content of
    // 100..900 and a target centred at 850, dy starts at -650; the bottom limit 300 - 900 raises
    // it to -600, and the target lands at 250. Content no taller than the window is not limited.
    if (all.height() > win.height()) {
        dy = std::min(dy, win.yMin - all.yMin);
        dy = std::max(dy, win.yMax - all.yMax);
    }
    // Content points to the window's own units (the list may be scaled).
    Vec2 o = window->localToContent({0, 0}), u = window->localToContent({0, 1});
    // How many content points one unit of the window's y axis covers. At a scale of 0.5, a shift
    // of -600 points becomes -1200 in content->y, which is measured in the window's coordinates. A
    // zero scale would divide by zero, so dy is then used as it is.
    float unit = u.y - o.y;
    content->y += unit != 0 ? dy / unit : dy;
    if (!centreOnScreen(eng, *target)) {
        error = "reveal: could not scroll " + name + " on screen";
        return false;
    }
    return true;
}

// ---- parsing --------------------------------------------------------------------------------

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Removes a comment: '#' outside double quotes.
std::string stripComment(const std::string& s) {
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash inside quotes hides the next character, so an escaped quote does not end the
        // quoted part and a '#' after it still belongs to the text.
        if (s[i] == '\\' && quoted) {
            ++i;
        } else if (s[i] == '"') {
            quoted = !quoted;
        } else if (s[i] == '#' && !quoted) {
            return s.substr(0, i);
        }
    }
    return s;
}

// Splits into words; a double-quoted word keeps its spaces.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i >= s.size()) break;
        std::string w;
        // Quotes count only at the start of a word: title="a b" is cut into title="a and b". This
        // is why keyValueArgs() reads the uncut rest instead of these words.
        if (s[i] == '"') {
            ++i;
            while (i < s.size() && s[i] != '"') {
                // Drops the backslash and keeps the character after it, so \" puts a quote into
                // the word.
                if (s[i] == '\\' && i + 1 < s.size()) ++i;
                w += s[i++];
            }
            ++i;
        } else {
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
                w += s[i++];
        }
        out.push_back(w);
    }
    return out;
}

bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole word must be used up, so "12px" is refused, and so are "inf" and "nan", which
    // strtod itself accepts.
    return end && *end == '\0' && std::isfinite(out);
}

// A name given as the rest of the line: quoted, or taken whole (list rows have spaces).
std::string nameArg(const std::string& rest) {
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        auto w = words(rest);
        // Only a rest that is one quoted word loses its quotes. Something like "a" "b" also begins
        // and ends with a quote but makes two words, and is returned whole.
        if (w.size() == 1) return w[0];
    }
    return rest;
}

// A line cut into its command word, the rest, and the rest's words.
ScriptLine splitLine(const std::string& text, int lineNo) {
    ScriptLine c;
    c.line = lineNo;
    std::string line = trim(stripComment(text));
    size_t sp = line.find_first_of(" \t");
    // For a line of a single word sp is npos, and substr then takes the whole line.
    c.name = line.substr(0, sp);
    c.rest = sp == std::string::npos ? "" : trim(line.substr(sp));
    c.args = words(c.rest);
    return c;
}

} // namespace

// Fills nums only if there are exactly count words and all are numbers; otherwise nums is left
// empty. Runner::point() and release() depend on this, since they take two numbers in nums to mean
// a point was given.
bool numericArgs(ScriptLine& c, size_t count) {
    c.nums.clear();
    if (c.args.size() != count) return false;
    for (const auto& a : c.args) {
        double d;
        if (!toNumber(a, d)) {
            c.nums.clear();
            return false;
        }
        c.nums.push_back(d);
    }
    return true;
}

// Parses rest again into args of the form key=value, with the quotes around values removed: a=1
// b="x y" c becomes "a=1", "b=x y" and "c=". Returns "" on success, else the error text. The first
// error ends the parse, with args holding the pairs read so far.
std::string keyValueArgs(ScriptLine& c, const std::function<std::string(const std::string&)>& checkKey) {
    c.args.clear();
    const std::string& r = c.rest;
    size_t i = 0;
    while (i < r.size()) {
        while (i < r.size() && std::isspace(static_cast<unsigned char>(r[i])))
            ++i;
        if (i >= r.size()) break;
        size_t eq = r.find('=', i);
        size_t sp = r.find_first_of(" \t", i);
        std::string key = r.substr(i, std::min(eq, sp) - i);
        std::string value;
        // The '=' must come before the next blank to belong to this key. When there is no further
        // blank, sp is npos, the largest value, so the last pair on the line passes too.
        if (eq != std::string::npos && eq < sp) {
            i = eq + 1;
            if (i < r.size() && r[i] == '"') {
                size_t close = r.find('"', i + 1);
                if (close == std::string::npos) return c.name + ": a value's closing quote is missing";
                value = r.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                size_t end = r.find_first_of(" \t", i);
                value = r.substr(i, end == std::string::npos ? std::string::npos : end - i);
                i = end == std::string::npos ? r.size() : end;
            }
        } else {
            // A key without '=' is kept with an empty value.
            i = sp == std::string::npos ? r.size() : sp;
        }
        // An empty checkKey accepts every key; otherwise the text it returns, if any, becomes the
        // error.
        if (checkKey)
            if (std::string why = checkKey(key); !why.empty()) return why;
        c.args.push_back(key + "=" + value);
    }
    if (c.args.empty()) return c.name + " needs K=V ...";
    return "";
}

// ---- the game's additions ---------------------------------------------------------------------

void DriverHost::registerCommand(DriverCommand command) {
    // A second registration under the same name replaces the first in its place, so a name occurs
    // at most once in the list.
    for (DriverCommand& c : commands_)
        if (c.name == command.name) {
            c = std::move(command);
            return;
        }
    commands_.push_back(std::move(command));
}

void DriverHost::registerSection(StateSection section) {
    sections_.push_back(std::move(section));
}

const DriverCommand* DriverHost::findCommand(const std::string& name) const {
    for (const DriverCommand& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

// Runs one of the registered commands from code rather than from a script line. The driver's
// built-in commands are not in this list, so their names are unknown here unless registered as
// well.
bool DriverHost::command(const std::string& name, const std::vector<std::string>& args, std::string& error) {
    const DriverCommand* cmd = findCommand(name);
    if (!cmd) {
        error = "unknown command: " + name;
        return false;
    }
    ScriptLine c;
    c.name = name;
    c.args = args;
    // Rebuilds rest from the words, joined by single spaces and without quotes, because a
    // command's check or run may read rest instead of args.
    for (const std::string& a : args)
        c.rest += (c.rest.empty() ? "" : " ") + a;
    // The check gets the line by reference and may rewrite it, for instance through numericArgs()
    // or keyValueArgs(), so it has to come before run, which uses the result.
    if (cmd->check) {
        error = cmd->check(c);
        if (!error.empty()) return false;
    }
    return cmd->run(c, error);
}

json DriverHost::state() {
    json doc = json::object();
    // The sections write into one shared document in the order they were registered, so a later
    // one sees, and can overwrite, what an earlier one wrote.
    for (const StateSection& s : sections_)
        s(doc);
    // Done once after all sections have written, so that lookups and comparisons work on the same
    // valid text that a dump shows.
    replaceInvalidUtf8(doc);
    return doc;
}

// ---- the driver's own commands: each with its argument check and its run ---------------------

namespace {

// A value as JSON text; a text that is not UTF-8 is written with U+FFFD, never thrown over.
std::string written(const json& v, int indent = -1) {
    return v.dump(indent, ' ', false, json::error_handler_t::replace);
}

// The checks from here on share one contract: they return "" or an error text, and they leave
// args, nums and value in the form the matching Runner method reads.
std::string noArguments(ScriptLine& c) {
    return c.args.empty() ? "" : c.name + " takes no arguments";
}

// A touchable by name (the rest of the line) or a content point X Y.
std::string touchTarget(ScriptLine& c) {
    // Two numbers are tried first, so "tap 10 20" is a point. Anything else is taken as one name,
    // spaces included, and replaces the separate words in args[0].
    if (numericArgs(c, 2)) return "";
    if (c.rest.empty()) return c.name + " needs a touchable name or a point X Y";
    c.args = {nameArg(c.rest)};
    return "";
}

std::string oneName(ScriptLine& c) {
    if (c.rest.empty()) return c.name + " needs a name";
    c.args = {nameArg(c.rest)};
    return "";
}

std::string setValue(ScriptLine& c) {
    if (c.args.size() < 2) return "set needs KEY VALUE";
    // Takes the text behind the key as it was written, because words() has already removed the
    // quotes that JSON needs to tell the text "5" from the number 5.
    std::string raw = trim(c.rest.substr(c.rest.find(c.args[0]) + c.args[0].size()));
    // The false argument turns exceptions off; bad JSON comes back as a discarded value, tested on
    // the next line.
    c.value = json::parse(raw, nullptr, false);
    if (c.value.is_discarded() || !(c.value.is_number() || c.value.is_string()))
        return "set VALUE must be a number or a text in double quotes: " + raw;
    // Only the key stays in args; the value travels in c.value.
    c.args.resize(1);
    return "";
}

// PATH and OP are single words; VALUE is the rest of the line, a JSON value.
std::string expectation(ScriptLine& c) {
    // Reads rest directly instead of args, again so that VALUE keeps its quotes for the JSON
    // parser. In: expect items.length >= 3, the path is items.length, the operator is >= and the
    // value is the number 3.
    std::istringstream in(c.rest);
    std::string path, op;
    in >> path >> op;
    std::string raw;
    std::getline(in, raw);
    raw = trim(raw);
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">=", "contains"};
    if (path.empty() || op.empty() || raw.empty()) return "expect needs PATH OP VALUE";
    if (std::find_if(std::begin(ops), std::end(ops), [&](const char* o) { return op == o; }) == std::end(ops))
        return "expect: unknown comparison " + op;
    c.value = json::parse(raw, nullptr, false);
    if (c.value.is_discarded()) return "expect: VALUE is not a JSON value: " + raw;
    c.args = {path, op};
    return "";
}

// Declared ahead because Builtin holds a pointer to a Runner method, while Runner::exec() in turn
// needs Builtin.
class Runner;

// One of the driver's own commands.
struct Builtin {
    const char* name;
    // Called while the script is read, before any command runs; it may rewrite the line. The run
    // member gets that rewritten line later.
    std::string (*check)(ScriptLine&);
    bool (Runner::*run)(const ScriptLine&);
};

// Declared ahead for Runner::exec(); the table it searches can only be defined once Runner's
// methods are known.
const Builtin* builtin(const std::string& name);

// Carries out the checked lines one by one and keeps what lasts between them: the press in
// progress, whether start has run, and whether anything failed. Its command methods index args and
// nums without testing them, because each line has passed its check.
class Runner {
  public:
    Runner(DriverHost& h, std::string f) : host(h), file(std::move(f)) {}

    // Runs until the end, a quit, or a command that cannot be carried out. Returns the exit code.
    int run(const std::vector<ScriptLine>& cmds) {
        for (const auto& c : cmds) {
            line = c.line;
            // False means the command could not be carried out, and the script stops. A false
            // expectation returns true but sets failed, so later lines still run and the exit code
            // is 1 all the same.
            if (!exec(c)) {
                failed = true;
                break;
            }
            // Tested before host.ended(), so a quit the script asked for is not reported as a
            // closed window.
            if (quitting) break;
            if (host.ended()) {
                std::cerr << file << ':' << line << ": the window was closed; the script ends here"
                          << std::endl;
                // A closed window is not a failure in itself: the exit code stays 0 unless an
                // expectation failed earlier.
                break;
            }
        }
        return failed ? 1 : 0;
    }

    bool start(const ScriptLine&) {
        started = true;
        host.start();
        return true;
    }
    bool wait(const ScriptLine& c) {
        host.wait(c.nums[0]);
        return true;
    }
    bool tap(const ScriptLine& c) {
        Vec2 at;
        if (!point(c, at)) return false;
        // Both events go out with no wait between them, so no engine time is asked for between
        // touch and lift.
        touch(Phase::Began, at.x, at.y, at.x, at.y);
        touch(Phase::Ended, at.x, at.y, at.x, at.y);
        return true;
    }
    bool press(const ScriptLine& c) {
        Vec2 at;
        if (!point(c, at)) return false;
        // The driver has one finger, so an earlier press is ended at its last point before the new
        // one begins. The new point is resolved first; if that fails, the earlier press goes on.
        if (touching) touch(Phase::Ended, held.x, held.y, held.xStart, held.yStart);
        held.x = held.xStart = at.x;
        held.y = held.yStart = at.y;
        touching = true;
        touch(Phase::Began, at.x, at.y, at.x, at.y);
        return true;
    }
    bool release(const ScriptLine& c) {
        if (!touching) return fail("release: no touch in progress");
        touching = false;
        // With a point given, the finger lifts there and no Moved event is sent first; without one
        // it lifts where it last was. The start point stays that of the press.
        if (c.nums.size() == 2) {
            held.x = float(c.nums[0]);
            held.y = float(c.nums[1]);
        }
        touch(Phase::Ended, held.x, held.y, held.xStart, held.yStart);
        return true;
    }
    bool cancel(const ScriptLine&) {
        if (!touching) return fail("cancel: no touch in progress");
        touching = false;
        touch(Phase::Cancelled, held.x, held.y, held.xStart, held.yStart);
        return true;
    }
    bool move(const ScriptLine& c) {
        if (!touching) return fail("move: no touch in progress");
        held.x = float(c.nums[0]);
        held.y = float(c.nums[1]);
        touch(Phase::Moved, held.x, held.y, held.xStart, held.yStart);
        return true;
    }
    bool drag(const ScriptLine& c) {
        const float x1 = float(c.nums[0]), y1 = float(c.nums[1]), x2 = float(c.nums[2]),
                    y2 = float(c.nums[3]);
        const double ms = c.nums[4];
        if (touching) {
            touching = false;
            touch(Phase::Ended, held.x, held.y, held.xStart, held.yStart);
        }
        touch(Phase::Began, x1, y1, x1, y1);
        // About one step per engine frame, and at least one, so a drag of 0 ms still sends a Moved
        // event before it ends.
        int steps = std::max(1, int(std::lround(ms / Engine::kFrameMs)));
        double done = 0;
        for (int i = 1; i <= steps; ++i) {
            // Each time is worked out from the total rather than added up, so rounding does not
            // build up and the waits come to ms. For 100 ms in 4 steps t is 25, 50, 75 and 100,
            // each wait being 25.
            double t = ms * i / steps;
            host.wait(t - done);
            done = t;
            // The share of the way covered. From x 0 to 100 in 4 steps the finger moves to 25, 50,
            // 75 and 100; the last step has f = 1, so the lift happens where the finger already
            // is.
            float f = float(i) / steps;
            touch(Phase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, x1, y1);
        }
        touch(Phase::Ended, x2, y2, x1, y1);
        return true;
    }
    bool reveal(const ScriptLine& c) {
        std::string err;
        return host.reveal(c.args[0], err) || fail(err);
    }
    bool answer(const ScriptLine& c) {
        std::string err;
        // The cast loses nothing: the check let through only whole numbers from 1 up.
        return host.answer(int(c.nums[0]), err) || fail(err.empty() ? "answer: no alert open" : err);
    }
    bool set(const ScriptLine& c) {
        std::string err;
        return host.set(c.args[0], c.value, err) || fail(err.empty() ? "set " + c.args[0] + " failed" : err);
    }
    bool deleteSave(const ScriptLine&) {
        host.deleteSave();
        return true;
    }
    bool gotoScene(const ScriptLine& c) {
        host.gotoScene(c.args[0]);
        return true;
    }
    bool suspend(const ScriptLine&) {
        host.suspend();
        return true;
    }
    bool resume(const ScriptLine&) {
        host.resume();
        return true;
    }
    bool quit(const ScriptLine&) {
        host.quit();
        quitting = true;
        return true;
    }
    bool restart(const ScriptLine&) {
        // The press is forgotten without an Ended or Cancelled event, so a move or release after a
        // restart fails until the next press.
        touching = false;
        host.restart();
        return true;
    }
    bool dump(const ScriptLine& c) {
        std::string text = written(host.state(), 2);
        if (c.args.empty()) {
            std::cout << text << std::endl;
        } else {
            std::ofstream out(c.args[0]);
            out << text << '\n';
            // Tested after writing, so a file that could not be opened is reported here as well.
            if (!out) return fail("dump: cannot write " + c.args[0]);
        }
        // Reached only when the dump was written out without an error.
        host.afterDump();
        return true;
    }
    bool key(const ScriptLine& c) {
        std::string err;
        return host.key(c.args[0], err) || fail(err);
    }
    bool shot(const ScriptLine& c) { return host.shot(c.args[0]) || fail("shot: cannot write " + c.args[0]); }
    bool expect(const ScriptLine& c) {
        const std::string& path = c.args[0];
        const std::string& op = c.args[1];
        // The state is built anew for each expectation, so it shows the effect of the command just
        // before.
        json doc = host.state();
        // Uses lookup() so that the message can tell a missing value from a null. In the
        // comparison itself a missing value counts as null, so "== null" holds for a path that
        // does not exist.
        auto actual = lookup(doc, path);
        json value = actual ? *actual : json(nullptr);
        if (compareValues(value, op, c.value)) return true;
        failed = true;
        report("expect " + path + " " + op + " " + written(c.value) +
               " failed: " + (actual ? "it is " + written(value) : std::string("there is no such value")));
        return true; // a false expectation is counted; the script goes on
    }

  private:
    DriverHost& host;
    std::string file;
    // The script line now running, set by run() and put in front of each message by report().
    int line = 0;
    bool failed = false, quitting = false;
    bool touching = false; // a press in progress
    bool started = false;  // `start` has run
    // The last point and the start point of the press in progress; it has meaning only while
    // touching is true.
    TouchEvent held;

    void report(const std::string& msg) { std::cerr << file << ':' << line << ": " << msg << std::endl; }
    // Returns false so that a method can end with "call || fail(message)". It does not set failed;
    // run() does that when it sees the false result.
    bool fail(const std::string& msg) {
        report(msg);
        return false;
    }

    void touch(Phase ph, float x, float y, float x0, float y0) {
        TouchEvent e;
        e.phase = ph;
        e.x = x;
        e.y = y;
        e.xStart = x0;
        e.yStart = y0;
        e.id = 0;
        // The host is told of each new touch before the engine handles it; moves, lifts and
        // cancels are not announced.
        if (ph == Phase::Began) host.touched();
        host.engine().touch(e);
    }

    // The centre of the visible touchable NAME, or an error.
    bool target(const std::string& name, Vec2& at) {
        Engine& eng = host.engine();
        Node* n = eng.findTouchable(name);
        // Finding the name is not enough, the object must also be shown. A list row that is
        // scrolled out of sight calls for a reveal first.
        if (!n || !eng.shown(*n)) return fail("no visible touchable " + name + " on screen");
        at = centreOf(*n);
        if (at.x < 0 || at.y < 0 || at.x > eng.contentWidth() || at.y > eng.contentHeight())
            return fail(name + " is off the screen");
        return true;
    }

    bool point(const ScriptLine& c, Vec2& at) {
        if (c.nums.size() == 2) {
            at = {float(c.nums[0]), float(c.nums[1])};
            return true;
        }
        return target(c.args[0], at);
    }

    bool exec(const ScriptLine& c) {
        // Built-in commands come before the game's, in the same order as in check(), so a line is
        // run by the command that checked it.
        if (const Builtin* b = builtin(c.name)) return (this->*b->run)(c);
        const DriverCommand* game = host.findCommand(c.name);
        if (!game) return fail("unknown command: " + c.name);
        // Tested here and not in check(), because it depends on whether a start line has already
        // run.
        if (game->beforeStartOnly && started) return fail(c.name + ": only before start");
        std::string err;
        return game->run(c, err) || fail(err.empty() ? c.name + " failed" : err);
    }
};

// One row per command: its name, its check and the method that runs it. A new command needs a
// check that guarantees every args and nums entry its method reads.
const Builtin kBuiltins[] = {
    {"start", noArguments, &Runner::start},
    {"wait",
     [](ScriptLine& c) -> std::string {
         return numericArgs(c, 1) && c.nums[0] >= 0 ? "" : "wait needs a number of milliseconds";
     },
     &Runner::wait},
    {"tap", touchTarget, &Runner::tap},
    {"press", touchTarget, &Runner::press},
    {"release",
     [](ScriptLine& c) -> std::string {
         // With no arguments the number test is skipped and nums stays empty, which release()
         // takes as "lift at the last point".
         return c.args.empty() || numericArgs(c, 2) ? "" : "release takes nothing or a point X Y";
     },
     &Runner::release},
    {"cancel", noArguments, &Runner::cancel},
    {"move", [](ScriptLine& c) -> std::string { return numericArgs(c, 2) ? "" : "move needs X Y"; },
     &Runner::move},
    {"drag",
     [](ScriptLine& c) -> std::string {
         return numericArgs(c, 5) && c.nums[4] >= 0 ? "" : "drag needs X1 Y1 X2 Y2 MS";
     },
     &Runner::drag},
    {"reveal", oneName, &Runner::reveal},
    {"answer",
     [](ScriptLine& c) -> std::string {
         // The comparison with floor refuses fractions such as 1.5, and buttons count from 1.
         return numericArgs(c, 1) && c.nums[0] >= 1 && c.nums[0] == std::floor(c.nums[0])
                    ? ""
                    : "answer needs a button 1, 2, ...";
     },
     &Runner::answer},
    {"set", setValue, &Runner::set},
    {"delete-save", noArguments, &Runner::deleteSave},
    {"goto", oneName, &Runner::gotoScene},
    {"suspend", noArguments, &Runner::suspend},
    {"resume", noArguments, &Runner::resume},
    {"quit", noArguments, &Runner::quit},
    {"restart", noArguments, &Runner::restart},
    {"key",
     [](ScriptLine& c) -> std::string {
         return c.args.size() == 1 ? "" : "key needs one key name (G, 2, Space, Return, Escape, F1, ...)";
     },
     &Runner::key},
    {"dump",
     [](ScriptLine& c) -> std::string {
         c.args = c.rest.empty() ? std::vector<std::string>{} : std::vector<std::string>{nameArg(c.rest)};
         return "";
     },
     &Runner::dump},
    {"shot",
     [](ScriptLine& c) -> std::string {
         if (c.rest.empty()) return "shot needs a file";
         c.args = {nameArg(c.rest)};
         return "";
     },
     &Runner::shot},
    {"expect", expectation, &Runner::expect},
};

const Builtin* builtin(const std::string& name) {
    for (const Builtin& b : kBuiltins)
        if (name == b.name) return &b;
    return nullptr;
}

// Checks one line against the driver's table, then the game's; "" when it may run.
std::string check(DriverHost& host, ScriptLine& c) {
    if (const Builtin* b = builtin(c.name)) return b->check(c);
    // A game command without a check of its own accepts any arguments.
    if (const DriverCommand* game = host.findCommand(c.name)) return game->check ? game->check(c) : "";
    return "unknown command: " + c.name;
}

} // namespace

// Works in two passes: every line is read and checked first, and the commands run only if none was
// bad, so a typing error on the last line shows before anything has happened. Game commands must
// be registered before this call, or their lines count as unknown. Returns 0 on success and 1 for
// an unreadable script, a bad line or a failed run.
int runScript(DriverHost& host, const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << file << ": cannot open the script" << std::endl;
        return 1;
    }
    std::vector<ScriptLine> cmds;
    bool bad = false;
    std::string text;
    // Blank and comment lines are counted too, so the numbers in messages match the script file.
    for (int lineNo = 1; std::getline(in, text); ++lineNo) {
        if (trim(stripComment(text)).empty()) continue;
        ScriptLine c = splitLine(text, lineNo);
        std::string err = check(host, c);
        if (!err.empty()) {
            std::cerr << file << ':' << lineNo << ": " << err << std::endl;
            bad = true;
            // Goes on after a bad line, so one run reports all of them.
            continue;
        }
        cmds.push_back(std::move(c));
    }
    if (bad) return 1;
    return Runner(host, file).run(cmds);
}

} // namespace hl
