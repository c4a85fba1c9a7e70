// The asset manifest: every file the game loads from its asset root, in one list.
//
// The asset generator writes exactly these files, the game's loader and layout read sizes from it,
// and the asset test checks the built root against it. Paths are relative to the asset root
// ("art/man1_anim.png", "sfx_step.mp3", "fonts/BebasNeue-Regular.otf"). Every art entry exists at
// its base size and as its "_2x" file at twice the pixel size. Standard library only: the generator
// compiles this file directly.
#pragma once

#include <string>
#include <vector>

namespace hl {

enum class AssetKind {
    Image,   // a single picture
    Sheet,   // a sprite sheet of equal frames
    Sound,   // a sound effect (mp3)
    Music,   // a music loop (mp3)
    Font,    // a font file
    Licence, // a font's licence text
    Data,    // a small text file written by the generator
};

struct AssetEntry {
    std::string path; // relative to the asset root
    AssetKind kind = AssetKind::Image;
    int width = 0; // size in points (base file pixels); 0 for files that are not images
    int height = 0;
    int frameWidth = 0; // sheets: frame size in points, frame count, frames per row
    int frameHeight = 0;
    int frameCount = 0;
    int columns = 0;
    std::string name; // sounds: the sound table's name ("sfx_step"); fonts: the family name
};

// Every asset, in a fixed order: art first, then sounds, music, fonts and data files.
const std::vector<AssetEntry>& assetManifest();

// The entry for a path, or nullptr. "art/x" without an extension finds "art/x.png"; a "_2x"
// path finds its base entry.
const AssetEntry* findAsset(const std::string& path);

// "art/x.png" -> "art/x_2x.png" (the high-resolution file of an art path).
std::string hiresPath(const std::string& path);

// True for art entries (images and sheets), which exist at two resolutions.
inline bool isArt(const AssetEntry& e) {
    return e.kind == AssetKind::Image || e.kind == AssetKind::Sheet;
}

// The sound table: 25 effects and 2 music loops, in the order the game's table lists them.
std::vector<const AssetEntry*> soundEntries();

// Font families as the game names them, and the files they map to.
inline constexpr const char* kFontName = "Ackbar";                // headings, numbers, floor labels
inline constexpr const char* kFontName2 = "SuplexmentaryComicNC"; // balloons, panels
inline constexpr const char* kFontFile = "fonts/BebasNeue-Regular.otf";
inline constexpr const char* kFontFile2 = "fonts/ComicNeue-Bold.otf";

// Written by the generator: one line "file samples" per music loop (mono 44.1 kHz sample count).
inline constexpr const char* kMusicLengthsFile = "music_lengths.txt";
inline constexpr int kSampleRate = 44100;

// The number of rider kinds, billboard adverts and the like, used to expand the patterns.
inline constexpr int kRiderKinds = 71;
inline constexpr int kBillboardAds = 9;
inline constexpr int kDecorations = 11;
inline constexpr int kKaijuFrames = 6;

} // namespace hl
