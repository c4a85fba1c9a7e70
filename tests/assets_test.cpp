// The built asset root against the asset manifest: every art file at both resolutions with its
// stated size and frame layout, every sound decodable (music loops exactly as long as synthesised),
// the fonts and their licences present.
#include "app/asset_manifest.h"
#include "model/unit_table.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the asset manifest and then the files it names. The AssetManifest tests look at the table
// alone, while the AssetRoot tests go from its entries to the files under this directory, so a
// file that the manifest does not list goes unnoticed. Small readers for PNG headers and MP3
// frames measure files without a decoder; a separate test then decodes the sounds through
// SDL_mixer. Both sound tests compare music with the sample counts from musicLengths.
const std::string kRoot = HOISTLING_ASSET_ROOT;

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers check
// the size or the content before they index into it.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Reads a big-endian number: bytes 00 00 00 78 (hex) give 120. The first three bytes are widened
// to unsigned before shifting, as a high byte shifted by 24 would not fit a signed int. The caller
// must have four bytes there.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Width and height from a PNG's IHDR chunk; false when the file is not a PNG.
bool pngSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    // Just enough for the size: 8 bytes of signature, 4 of chunk length, 4 of chunk name, then
    // width at 16 and height at 20. A shorter file fails the read, and w and h are left as they
    // were.
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(sig, sig + 8, head) || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
        return false;
    w = static_cast<int>(be32(head + 16));
    h = static_cast<int>(be32(head + 20));
    return true;
}

// A walk over the MPEG-1 Layer III frames of a file: frame count, and the gapless delay and
// padding from the LAME tag of the first frame (-1 when absent).
struct Mp3Walk {
    int frames = 0; // audio frames, the tag frame not counted
    int delay = -1, padding = -1;
    // Set at the very end of a complete walk, so each early return leaves it false while keeping
    // the frames counted so far.
    bool ok = false;
};

Mp3Walk walkMp3(const std::vector<unsigned char>& d) {
    static const int rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int freqs[] = {44100, 48000, 32000, 0};
    Mp3Walk r;
    size_t pos = 0;
    // Skips an ID3 tag: a 10-byte header plus a size held in four bytes of 7 bits each. Size bytes
    // 00 00 02 01 mean 2 * 128 + 1 = 257, so the frames start at 267.
    if (d.size() > 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3')
        pos = 10 + ((d[6] & 0x7F) << 21 | (d[7] & 0x7F) << 14 | (d[8] & 0x7F) << 7 | (d[9] & 0x7F));
    bool first = true;
    while (pos + 4 <= d.size()) {
        const unsigned char* h = d.data() + pos;
        // Sync, MPEG-1, Layer III.
        if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA) return r;
        // One byte holds the bit rate index, the frequency index and the padding bit: 0x90 gives
        // 128 kbps, 44100 Hz and no padding. The zeros in the tables mark indexes without a usable
        // value, and the walk gives up on them before it divides by freq.
        const int kbps = rates[h[2] >> 4], freq = freqs[(h[2] >> 2) & 3], pad = (h[2] >> 1) & 1;
        if (kbps == 0 || freq == 0) return r;
        // A frame holds 1152 samples, hence 1152 / 8 = 144. At 128 kbps and 44100 Hz that is 417
        // bytes after the division drops its fraction, or 418 with the padding byte. One byte off
        // here and the next sync check fails.
        const size_t len = 144 * kbps * 1000 / freq + pad;
        if (pos + len > d.size()) return r;
        if (first) {
            const bool mono = (h[3] >> 6) == 3;
            // The tag sits where the audio data would begin, after the 4-byte header and the side
            // information, which is 17 bytes long in mono and 32 otherwise.
            const size_t tagAt = pos + 4 + (mono ? 17 : 32);
            const std::string id(reinterpret_cast<const char*>(d.data() + tagAt), 4);
            if (id == "Info" || id == "Xing") {
                const uint32_t flags = be32(d.data() + tagAt + 4);
                // The flags say which optional fields come before the encoder's own part, so its
                // position varies: with all four present it is at tagAt + 8 + 112, with none at
                // tagAt + 8.
                size_t p = tagAt + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) +
                           ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
                if (std::string(reinterpret_cast<const char*>(d.data() + p), 4) == "LAME") {
                    const unsigned char* q = d.data() + p + 21;
                    // Two 12-bit numbers share three bytes. Bytes 24 04 80 (hex) give a delay of
                    // 0x240 = 576 and a padding of 0x480 = 1152.
                    r.delay = (q[0] << 4) | (q[1] >> 4);
                    r.padding = ((q[1] & 0x0F) << 8) | q[2];
                }
            } else {
                // A first frame without a tag is ordinary audio and has to be counted; a tag frame
                // holds no sound and would make the decoded length 1152 samples too long.
                ++r.frames;
            }
            first = false;
        } else {
            ++r.frames;
        }
        pos += len;
    }
    // The last frame must end exactly at the end of the file. Even one to three stray bytes, too
    // few for the loop to look at, make the walk fail.
    r.ok = r.frames > 0 && pos == d.size();
    return r;
}

// Reads pairs of a path and a sample count, separated by white space, so a path cannot contain
// any. A missing file gives an empty map, which the exact length test reports for the first music
// entry it meets.
std::map<std::string, long> musicLengths() {
    std::map<std::string, long> m;
    std::ifstream in(kRoot + "/" + hl::kMusicLengthsFile);
    std::string f;
    long n;
    while (in >> f >> n)
        m[f] = n;
    return m;
}

} // namespace

TEST(AssetManifest, ExpandsEveryPatternTheGameLoads) {
    std::vector<std::string> expected;
    for (int k = 1; k <= hl::kRiderKinds; ++k) {
        expected.push_back("art/man" + std::to_string(k) + "_anim.png");
        expected.push_back("art/man" + std::to_string(k) + "_away.png");
    }
    for (const hl::UnitRow& r : hl::unitRows()) {
        // Rows of type 1 stand for units 1 to 5 whatever their unitID, while any other row stands
        // for its own unit: type 3 with unitID 2 asks for tower_3_2 and icon_3_2. Names may repeat
        // in the list, which does no harm to a lookup.
        const int lo = r.type == 1 ? 1 : r.unitID, hi = r.type == 1 ? 5 : r.unitID;
        for (int u = lo; u <= hi; ++u) {
            expected.push_back("art/tower_" + std::to_string(r.type) + "_" + std::to_string(u) + ".png");
            expected.push_back("art/icon_" + std::to_string(r.type) + "_" + std::to_string(u) + ".png");
        }
    }
    // The title's decorative tower draws any unit 1..5 of families 2..8 and 1..4 of family 9.
    for (int t = 2; t <= 9; ++t)
        for (int u = 1; u <= 5; ++u)
            expected.push_back("art/tower_" + std::to_string(t) + "_" + std::to_string(u) + ".png");
    for (int f = 0; f <= 5; ++f)
        for (const char* s : {"_active", "_33full", "_66full", "_99full"})
            expected.push_back("art/lift" + std::to_string(f) + s + ".png");
    // The number comes after the theme, as in art/bg_moon_halloween1.png. Each theme needs eight
    // pictures: sun, ground, four moons and two clouds.
    for (const char* theme : {"", "_halloween", "_christmas", "_space"}) {
        expected.push_back(std::string("art/bg_sun") + theme + ".png");
        expected.push_back(std::string("art/bg_ground") + theme + ".png");
        for (int k = 1; k <= 4; ++k)
            expected.push_back(std::string("art/bg_moon") + theme + std::to_string(k) + ".png");
        for (int k = 1; k <= 2; ++k)
            expected.push_back(std::string("art/bg_cloud") + theme + std::to_string(k) + ".png");
    }
    for (const char* one :
         {"art/tower_0_1.png", "art/tower_1_1_1.png", "art/Benno.png", "art/bg_mothership.png",
          "art/kaiju6.png", "art/tower_bboard_ad9.png", "art/bit11.png", "art/mg_floor9.png",
          "art/tut8_ip4.png", "art/tut_chopper.png", "art/house_advert.png", "art/panel4.png",
          "art/shaft3_cont2.png", "art/bg_alienship2.png", "art/icon_kaiju.png", "art/text_intro.png"})
        expected.push_back(one);
    for (const std::string& p : expected)
        EXPECT_NE(hl::findAsset(p), nullptr) << p;

    // The sound table: 25 effects and 2 music loops; the two fonts.
    int effects = 0, loops = 0, fonts = 0;
    std::set<std::string> names;
    for (const hl::AssetEntry& e : hl::assetManifest()) {
        // Each comparison adds 1 or 0, so the three kinds are counted in one pass, along with the
        // check that no path occurs twice.
        effects += e.kind == hl::AssetKind::Sound;
        loops += e.kind == hl::AssetKind::Music;
        fonts += e.kind == hl::AssetKind::Font;
        EXPECT_TRUE(names.insert(e.path).second) << "listed twice: " << e.path;
    }
    EXPECT_EQ(effects, 25);
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(fonts, 2);
    EXPECT_EQ(hl::soundEntries().size(), 27u);
}

TEST(AssetManifest, LookupAcceptsBareAndHighResolutionNames) {
    const hl::AssetEntry* e = hl::findAsset("art/man1_anim.png");
    ASSERT_NE(e, nullptr);
    // Pointers are compared, not contents: the bare name and the high-resolution name must lead to
    // the very same entry, not to a copy.
    EXPECT_EQ(hl::findAsset("art/man1_anim"), e);
    EXPECT_EQ(hl::findAsset("art/man1_anim_2x.png"), e);
    EXPECT_EQ(hl::findAsset("art/man72_anim.png"), nullptr);
    EXPECT_EQ(hl::findAsset(""), nullptr);
    EXPECT_EQ(hl::hiresPath("art/tower_3_1.png"), "art/tower_3_1_2x.png");
    // Sheet geometry as the game's loader needs it.
    EXPECT_EQ(e->width, 120);
    EXPECT_EQ(e->height, 140);
    EXPECT_EQ(e->frameCount, 16);
    const hl::AssetEntry* floor = hl::findAsset("art/tower_9_5.png");
    ASSERT_NE(floor, nullptr);
    // Six frames in one column and a height of 240 make each frame 40 high.
    EXPECT_EQ(floor->frameCount, 6);
    EXPECT_EQ(floor->columns, 1);
    EXPECT_EQ(floor->height, 240);
}

TEST(AssetRoot, EveryArtFileHasItsSizeAtBothResolutions) {
    int checked = 0;
    for (const hl::AssetEntry& e : hl::assetManifest()) {
        if (!hl::isArt(e)) continue;
        if (e.kind == hl::AssetKind::Sheet) {
            // The frames tile the sheet exactly.
            ASSERT_GT(e.columns, 0) << e.path;
            // Rounds up, so that a last row that is not full still counts: with 4 columns, 16
            // frames need 4 rows and 17 would need 5. The division is why columns was asserted
            // above zero.
            const int rows = (e.frameCount + e.columns - 1) / e.columns;
            EXPECT_EQ(e.width, e.frameWidth * e.columns) << e.path;
            EXPECT_EQ(e.height, e.frameHeight * rows) << e.path;
        }
        for (int scale : {1, 2}) {
            // The manifest states sizes at the normal resolution, and the second file must be
            // exactly twice that: a 120x140 sheet becomes 240x280.
            const std::string rel = scale == 1 ? e.path : hl::hiresPath(e.path);
            int w = 0, h = 0;
            if (!pngSize(kRoot + "/" + rel, w, h)) {
                // Records the failure and goes on, so one run names all the missing files. They
                // are not added to checked.
                ADD_FAILURE() << "missing or not a PNG: " << rel;
                continue;
            }
            EXPECT_EQ(w, e.width * scale) << rel;
            EXPECT_EQ(h, e.height * scale) << rel;
            if (e.kind == hl::AssetKind::Sheet) {
                EXPECT_EQ(w % (e.frameWidth * scale), 0) << rel;
                EXPECT_EQ(h % (e.frameHeight * scale), 0) << rel;
            }
            ++checked;
        }
    }
    // Guards against passing with nothing checked, for instance if the manifest came back empty.
    EXPECT_GT(checked, 900);
}

TEST(AssetRoot, SoundsDecodeAndMusicLoopsKeepTheirLength) {
    const auto lengths = musicLengths();
    for (const hl::AssetEntry* e : hl::soundEntries()) {
        const auto bytes = readFile(kRoot + "/" + e->path);
        ASSERT_FALSE(bytes.empty()) << e->path;
        const Mp3Walk walk = walkMp3(bytes);
        EXPECT_TRUE(walk.ok) << "not a clean MP3 stream: " << e->path;
        // Delay is -1 when the tag is absent, and the subtraction below would then give a wrong
        // length, so the test stops here.
        ASSERT_GE(walk.delay, 0) << "no gapless tag: " << e->path;
        // Each frame decodes to 1152 samples, and the encoder's additions at both ends are taken
        // off: 100 frames with a delay of 576 and a padding of 1152 leave 115200 - 1728 = 113472.
        const long decoded = walk.frames * 1152L - walk.delay - walk.padding;
        if (e->kind == hl::AssetKind::Music) {
            auto it = lengths.find(e->path);
            ASSERT_NE(it, lengths.end()) << e->path;
            // Exact, with no tolerance: a single sample more or less would change where the loop
            // joins.
            EXPECT_EQ(decoded, it->second) << e->path;
            EXPECT_GE(decoded, 60L * hl::kSampleRate) << "a loop of a minute or more: " << e->path;
        } else {
            EXPECT_GT(decoded, hl::kSampleRate / 40) << e->path; // effects last at least 25 ms
            EXPECT_LT(decoded, 3L * hl::kSampleRate) << e->path;
        }
    }
}

TEST(AssetRoot, SoundsLoadThroughTheMixer) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(hl::kSampleRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Asks what the device really uses, since it may differ from what was requested. The lengths
    // below are worked out from these values.
    Mix_QuerySpec(&freq, &format, &channels);
    // Turns a byte count into sample frames: 16-bit mono takes 2 bytes for each, 16-bit stereo 4.
    const int bytesPerFrame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    const auto lengths = musicLengths();
    for (const hl::AssetEntry* e : hl::soundEntries()) {
        // The mixer decodes the whole file into memory and converts it to the device's format, so
        // alen counts bytes at the device's rate and channels, not the file's.
        Mix_Chunk* chunk = Mix_LoadWAV((kRoot + "/" + e->path).c_str());
        ASSERT_NE(chunk, nullptr) << e->path << ": " << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u) << e->path;
        // The lookup comes first because at() throws on a path that is not in the map. An absent
        // length is left to the exact test above.
        if (e->kind == hl::AssetKind::Music && lengths.count(e->path)) {
            // Decoders differ in whether they trim the encoder's delay; allow that much.
            const double expected = lengths.at(e->path) * double(freq) / hl::kSampleRate;
            const double got = double(chunk->alen) / bytesPerFrame;
            EXPECT_NEAR(got, expected, 3000.0 * freq / hl::kSampleRate) << e->path;
        }
        Mix_FreeChunk(chunk);
    }
    // Closes the mixer before SDL goes down, and after the last chunk has been freed inside the
    // loop.
    Mix_CloseAudio();
    SDL_Quit();
}

TEST(AssetRoot, FontsAndLicencesArePresent) {
    for (const hl::AssetEntry& e : hl::assetManifest()) {
        if (e.kind != hl::AssetKind::Font && e.kind != hl::AssetKind::Licence) continue;
        const auto bytes = readFile(kRoot + "/" + e.path);
        if (e.kind == hl::AssetKind::Font) {
            // Stops on a missing or tiny file, as the next line reads the first four bytes. "OTTO"
            // is the opening tag of an OpenType font with CFF outlines.
            ASSERT_GT(bytes.size(), 1000u) << e.path;
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OTTO") << e.path;
        } else {
            const std::string s(bytes.begin(), bytes.end());
            EXPECT_NE(s.find("OFL"), std::string::npos) << "licence text expected in " << e.path;
        }
    }
}
