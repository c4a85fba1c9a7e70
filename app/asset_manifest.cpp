/*
 * Expands short name patterns and a few counts into one flat list of asset records, then answers
 * lookups by path from it. The list is built on the first request and never changed afterwards, so
 * the path index and the sound list can hold bare pointers into it instead of copies. Unit floors
 * and icons follow the unit table, while the other entries are spelled out or counted in code.
 * Entries keep the order in which they are appended, and the sound list inherits that order. A
 * lookup tries the exact path first, then a missing extension, then the base of a high-resolution
 * name.
 */
#include "app/asset_manifest.h"

#include "model/unit_table.h"

#include <map>
#include <set>
#include <utility>

namespace hl {

namespace {

using std::to_string;

// Collects entries in call order. The art helpers take a bare name and add the "art/" folder and
// ".png" themselves, so passing a full path to them would double both. Nothing here rejects a
// repeated name.
struct Builder {
    std::vector<AssetEntry> list;

    void image(const std::string& name, int w, int h) {
        AssetEntry e;
        e.path = "art/" + name + ".png";
        e.kind = AssetKind::Image;
        e.width = w;
        e.height = h;
        list.push_back(std::move(e));
    }
    // A sheet of `count` frames of fw x fh laid out `cols` to a row.
    void sheet(const std::string& name, int fw, int fh, int count, int cols) {
        AssetEntry e;
        e.path = "art/" + name + ".png";
        e.kind = AssetKind::Sheet;
        e.frameWidth = fw;
        e.frameHeight = fh;
        e.frameCount = count;
        e.columns = cols;
        e.width = fw * cols;
        // Rounds the row count up, so a part-filled last row still gets its full height: 5 frames
        // at 4 to a row give (5 + 3) / 4 = 2 rows. The column count must not be zero.
        e.height = fh * ((count + cols - 1) / cols);
        list.push_back(std::move(e));
    }
    // Takes the path exactly as given, with no folder or extension added, and leaves the sizes at
    // 0 because these entries are not pictures.
    void file(const std::string& path, AssetKind kind, const std::string& name = "") {
        AssetEntry e;
        e.path = path;
        e.kind = kind;
        e.name = name;
        list.push_back(std::move(e));
    }
    // A button and its pressed variant.
    void button(const std::string& name, int w, int h) {
        image(name, w, h);
        // The pressed picture is an entry of its own at the same size, so "button_play" yields
        // both "art/button_play.png" and "art/button_play_dn.png".
        image(name + "_dn", w, h);
    }
};

// Unit art pairs (type, unitID) drawn for the catalogue: every row, every lobby level, and the
// construction floor (0, 1).
std::vector<std::pair<int, int>> unitArtPairs() {
    // The set only answers whether a pair has been added; the vector keeps first-seen order, so
    // the art order follows the unit table rather than the sorted pairs.
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> out;
    auto add = [&](int t, int u) {
        if (seen.insert({t, u}).second) out.push_back({t, u});
    };
    for (const UnitRow& r : unitRows()) {
        // A row of type 1 ignores its own unitID and asks for levels 1 to 5, so every level gets
        // art even if the table lists just one. Further rows of that type add nothing, since the
        // pairs are already in the set.
        if (r.type == 1) {
            for (int level = 1; level <= 5; ++level)
                add(1, level);
        } else {
            add(r.type, r.unitID);
        }
        // Runs for each row of type 0, after that row's own pair; the set makes the repeats
        // harmless.
        if (r.type == 0) add(0, 1);
    }
    return out;
}

std::vector<AssetEntry> buildManifest() {
    Builder b;
    const std::string themes[] = {"", "_halloween", "_christmas", "_space"};

    // Riders and the operator.
    for (int k = 1; k <= kRiderKinds; ++k) {
        // 16 frames at 4 to a row make a 120 x 140 sheet, while the 4 "away" frames fill a single
        // row of 120 x 35. The demo scene opens man21_anim with this frame size and count, so the
        // two must change together.
        b.sheet("man" + to_string(k) + "_anim", 30, 35, 16, 4);
        b.sheet("man" + to_string(k) + "_away", 30, 35, 4, 4);
    }
    b.sheet("Benno", 30, 35, 16, 4);
    b.image("benno_happy", 80, 80);
    b.image("benno_smile", 80, 80);
    b.image("benno_sad", 80, 80);

    // Floors and list icons of every catalogue unit.
    for (auto [t, u] : unitArtPairs()) {
        // Six frames stacked in one column: the pair (1, 3) gives "tower_1_3" at 320 x 240, plus
        // the icon "icon_1_3".
        b.sheet("tower_" + to_string(t) + "_" + to_string(u), 320, 40, 6, 1);
        b.image("icon_" + to_string(t) + "_" + to_string(u), 40, 40);
    }
    b.image("tower_1_1_1", 320, 40); // the reference band that fixes the floor height

    // Riders' balloons and the lift's markers.
    b.image("balloon", 28, 40); // the body in the upper half, round its label
    b.image("balloon_list", 36, 30);
    b.image("floor", 36, 30);
    b.sheet("balloon_emoji", 35, 35, 16, 4);
    b.image("balloon_gotcha", 90, 50);
    // The shape cues drawn beside those colours when the player asks for them.
    for (const char* cue : {"cue_relative", "cue_case", "cue_impatient", "cue_angry", "cue_happy", "cue_sad"})
        b.image(cue, 14, 14);

    // Shafts, cables and lift cars.
    for (int s = 1; s <= 3; ++s) {
        b.image("shaft" + to_string(s) + "_wall", 40, 40);
        b.sheet("shaft" + to_string(s) + "_cont", 40, 20, 4, 1);
        b.sheet("shaft" + to_string(s) + "_cont2", 40, 20, 4, 1);
    }
    // Car numbers start at 0, unlike the shafts above, so 6 cars with 4 load pictures each give 24
    // images.
    for (int f = 0; f <= 5; ++f)
        for (const char* load : {"_active", "_33full", "_66full", "_99full"})
            b.image("lift" + to_string(f) + load, 36, 38);

    // Sky visitors and weather.
    for (int n = 1; n <= 2; ++n)
        for (const char* flyer : {"bg_chopper", "bg_ship", "bg_sleigh", "bg_alienship"})
            b.sheet(flyer + to_string(n), 104, 62, 2, 1);
    b.sheet("bg_mothership", 266, 292, 4, 2);
    for (int n = 1; n <= kKaijuFrames; ++n)
        b.image("kaiju" + to_string(n), 180, 240);
    b.sheet("bg_stormclouds", 320, 64, 8, 1);
    b.sheet("flood", 320, 28, 8, 1);

    // Sky and ground by theme.
    const char* skylines[] = {"bg_city", "bg_halloween", "bg_christmas", "bg_space"};
    // The suffixes and the skyline names are read with the same index, so both arrays must keep
    // the same theme order: index 2 gives "bg_sun_christmas" and "bg_christmas".
    for (int th = 0; th < 4; ++th) {
        b.image("bg_sun" + themes[th], 80, 80);
        for (int k = 1; k <= 4; ++k)
            b.image("bg_moon" + themes[th] + to_string(k), 60, 60);
        b.image("bg_cloud" + themes[th] + "1", 120, 56);
        b.image("bg_cloud" + themes[th] + "2", 90, 44);
        b.image(skylines[th], 320, 160);
        b.image("bg_ground" + themes[th], 320, 120);
    }

    // The roof and its furniture.
    b.image("tower_top", 320, 30);
    b.image("tower_bboard", 130, 96);
    for (int n = 1; n <= kBillboardAds; ++n)
        b.sheet("tower_bboard_ad" + to_string(n), 120, 80, 8, 2);
    b.image("tower_bboard_grid", 120, 80);
    b.sheet("tower_crane", 173, 139, 6, 1);
    b.sheet("twitter", 30, 35, 16, 4);
    // One width and height per decoration, in numbering order, read as n - 1: bit1 is 28 x 48 and
    // bit11 is 32 x 22. Raising kDecorations without adding a row here still compiles, but the new
    // picture gets size 0 x 0.
    const int bitSize[kDecorations][2] = {{28, 48}, {36, 30}, {16, 24}, {14, 56}, {40, 24}, {24, 36},
                                          {30, 40}, {20, 20}, {44, 30}, {26, 34}, {32, 22}};
    for (int n = 1; n <= kDecorations; ++n)
        b.image("bit" + to_string(n), bitSize[n - 1][0], bitSize[n - 1][1]);

    // Day panels.
    b.image("statbar", 320, 30);
    b.image("bg_popup", 290, 420);
    b.image("panel", 260, 64);
    b.image("inst_pause", 90, 26);
    b.button("button_play", 150, 50);
    b.button("button_close", 150, 50);
    b.image("button_posttweet", 40, 40);
    b.image("button_postfb", 40, 40);
    b.image("pausegame", 200, 100);
    b.image("postpanel", 260, 60);
    b.image("bigpanel", 260, 120);
    b.image("text_intro", 260, 120);
    b.image("ccbanner", 300, 80);
    b.image("news_general", 40, 40);
    for (const char* icon : {"icon_bennostip", "icon_flood", "icon_kaiju", "icon_newsflash"})
        b.image(icon, 40, 40);

    // Tutorial cards: full screen, with the 480-point variants, and the first-time cards.
    for (int n = 1; n <= 8; ++n) {
        b.image("tut" + to_string(n), 320, 568);
        b.image("tut" + to_string(n) + "_ip4", 320, 480);
    }
    for (const char* card : {"tut_vip", "tut_relative", "tut_police", "tut_chopper", "tut_twitter",
                             "tut_upgrade", "tut_collection", "tut_store"})
        b.image(card, 320, 568);

    // Management screens: tabs, workshop, boosters, planner, shop, free rewards.
    for (const char* tab : {"tab_store", "tab_upgrades", "tab_collection"})
        b.button(tab, 106, 40);
    b.button("upgrade_btn_home", 100, 40);
    b.button("upgrade_btn_play", 100, 40);
    b.button("upgrade_btn_undo", 60, 36);
    b.image("collection_bg", 320, 568);
    b.image("panels", 320, 480);
    b.image("panels_tall", 320, 568);
    // Level 0 has its own picture, so each of the three upgrade tracks needs six images, not five.
    for (int l = 0; l <= 5; ++l) {
        b.image("upgrade_speed" + to_string(l), 70, 70);
        b.image("upgrade_cap" + to_string(l), 70, 70);
        b.image("upgrade_features" + to_string(l), 70, 70);
    }
    b.image("skillpt", 14, 14);
    for (int k = 1; k <= 4; ++k)
        b.image("booster" + to_string(k), 60, 60);
    b.image("boosterlock", 60, 60);
    b.image("selector", 66, 66);
    b.image("bg_list", 320, 50);
    b.image("button_minus", 30, 30);
    b.image("button_plus", 30, 30);
    b.image("collection_header", 320, 50);
    b.image("collection_footer", 320, 56);
    b.image("upgrade_header", 320, 50);
    b.image("mippoyen", 20, 20);
    b.image("button_buy", 90, 40);
    b.image("button_free", 90, 40);
    b.image("button_mg", 90, 40);
    b.image("love", 20, 20);
    b.image("gift", 20, 20);
    for (const char* icon : {"icon_skpt", "icon_newfloor", "icon_ad", "icon_fb", "icon_twitter", "icon_mg"})
        b.image(icon, 40, 40);
    b.image("bg_endgame", 280, 160);

    // Minigame.
    for (int n = 1; n <= 9; ++n)
        b.image("mg_floor" + to_string(n), 320, 40);
    b.image("mg_overlay", 320, 568);
    b.image("mg_moneybar", 200, 40);
    b.button("mg_button_back", 90, 50);
    b.button("mg_button_go", 120, 50);
    b.image("mg_price", 90, 50);
    b.image("mg_price_up", 90, 50);
    b.image("mg_banner", 300, 100);

    // Title screen and intro.
    for (const char* btn : {"title_btn_play", "title_btn_continue", "title_btn_newgame", "title_btn_sound_on",
                            "title_btn_sound_off", "title_btn_gamecenter", "title_btn_credits"})
        b.image(btn, 140, 40);
    b.image("bg_billboard1", 180, 60);
    b.image("bg_billboard2", 180, 60);
    for (int n = 1; n <= 4; ++n)
        b.image("panel" + to_string(n), 280, 104);

    // The engine's own screens: alerts, achievement banner, leaderboard, house advert, share.
    b.image("ui_alert_panel", 280, 170);
    b.button("ui_alert_button", 110, 40);
    b.image("ui_achievement_banner", 300, 60);
    b.image("ui_leaderboard", 300, 440);
    b.image("house_advert", 320, 568);
    b.image("ui_share_panel", 280, 200);

    // The app icon, for the window and the desktop's icon theme.
    b.image("app_icon", 256, 256);

    // The sound table, in its own order.
    b.file("track_xw.mp3", AssetKind::Music, "mus_maintrack");
    // Music has a table name that differs from its file name, whereas each effect below uses one
    // string for both. Path lookup therefore finds "track_xwround.mp3" but not "mus_roundtrack".
    b.file("track_xwround.mp3", AssetKind::Music, "mus_roundtrack");
    for (const char* sfx : {"sfx_stopelev", "sfx_step",    "sfx_elevator", "sfx_elevator2", "sfx_notallowed",
                            "sfx_pbar",     "sfx_vip",     "sfx_swipe",    "sfx_chopper",   "sfx_alien",
                            "sfx_alien2",   "sfx_whistle", "sfx_earnXP",   "sfx_endday",    "sfx_rain",
                            "sfx_yay",      "sfx_roar",    "sfx_alarm",    "sfx_mg_choose", "sfx_mg_reward",
                            "sfx_santa",    "sfx_robot",   "sfx_hallow",   "sfx_sleigh",    "sfx_thunder"})
        b.file(std::string(sfx) + ".mp3", AssetKind::Sound, sfx);

    b.file(kFontFile, AssetKind::Font, kFontName);
    b.file(kFontFile2, AssetKind::Font, kFontName2);
    // A licence carries the same family name as its font, so a search by name must also check the
    // kind to tell them apart.
    b.file("fonts/BebasNeue-LICENCE.txt", AssetKind::Licence, kFontName);
    b.file("fonts/ComicNeue-LICENCE.txt", AssetKind::Licence, kFontName2);
    b.file(kMusicLengthsFile, AssetKind::Data);
    // Returning a member copies the list rather than moving it; this happens once, when the
    // manifest is first built.
    return b.list;
}

} // namespace

const std::vector<AssetEntry>& assetManifest() {
    // Built on the first call and kept until the program ends. Because the vector never grows
    // afterwards, the entry pointers handed out below stay valid.
    static const std::vector<AssetEntry> manifest = buildManifest();
    return manifest;
}

std::string hiresPath(const std::string& path) {
    // Searches from the end, so the suffix goes before the last extension only.
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos) return path + "_2x";
    return path.substr(0, dot) + "_2x" + path.substr(dot);
}

const AssetEntry* findAsset(const std::string& path) {
    // Built once, on the first lookup. Should two entries share a path, emplace keeps the earlier
    // one.
    static const std::map<std::string, const AssetEntry*> index = [] {
        std::map<std::string, const AssetEntry*> m;
        for (const AssetEntry& e : assetManifest())
            m.emplace(e.path, &e);
        return m;
    }();
    auto look = [&](const std::string& p) -> const AssetEntry* {
        auto it = index.find(p);
        return it == index.end() ? nullptr : it->second;
    };
    // The exact path goes first, so a listed name is never reinterpreted by the fallbacks below.
    if (const AssetEntry* e = look(path)) return e;
    // The length test must come first: for a shorter path, size() - 4 would wrap to a huge
    // position and compare would throw.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) {
        if (const AssetEntry* e = look(path + ".png")) return e;
    }
    // A high-resolution path names its base entry.
    std::string base = path;
    // Dropping the extension lets "art/floor_2x" and "art/floor_2x.png" take the same route: both
    // become "art/floor_2x", then "art/floor", and find "art/floor.png". A name such as
    // "sfx_step_2x.mp3" keeps its extension, fails the suffix test and yields nullptr.
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "_2x") == 0) {
        base.resize(base.size() - 3);
        if (const AssetEntry* e = look(base + ".png")) return e;
    }
    return nullptr;
}

// Makes a new vector on each call, but its pointers refer to the shared manifest and must not be
// deleted. The two music loops come first, because they are appended before the effects.
std::vector<const AssetEntry*> soundEntries() {
    std::vector<const AssetEntry*> out;
    for (const AssetEntry& e : assetManifest())
        if (e.kind == AssetKind::Sound || e.kind == AssetKind::Music) out.push_back(&e);
    return out;
}

} // namespace hl
