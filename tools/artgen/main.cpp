// artgen: writes the whole asset root of the game from the asset manifest.
//
//   artgen --out DIR [--jobs N] [--only TEXT] [--contact-sheet FILE]
//
// Every art entry is drawn twice, at base size and as its _2x file at twice the size; every sound
// is synthesised and encoded; the fonts and their licences are copied. Jobs run on a few threads.
#include "app/asset_manifest.h"
#include "art.h"
#include "sound.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using hl::AssetEntry;
using hl::AssetKind;

namespace {

// Held for a whole print and flush, so progress lines from several workers come out one at a time.
std::mutex gLogMutex;

void logLine(const std::string& s) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::printf("%s\n", s.c_str());
    std::fflush(stdout);
}

// Turns a manifest path into the name that drawAsset is given: art/man7.png becomes man7. A path
// without the prefix or the ending keeps that part as it is.
std::string artName(const std::string& path) {
    std::string n = path;
    if (n.rfind("art/", 0) == 0) n = n.substr(4);
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) n.resize(n.size() - 4);
    return n;
}

// The picture goes to a .tmp file beside its target and is then renamed over it, so a failed write
// leaves the old file alone. The caller still owns the surface.
bool writeSurface(cairo_surface_t* s, const fs::path& out) {
    fs::path tmp = out;
    tmp += ".tmp";
    if (cairo_surface_write_to_png(s, tmp.c_str()) != CAIRO_STATUS_SUCCESS) return false;
    std::error_code ec;
    fs::rename(tmp, out, ec);
    return !ec;
}

// Draws one art entry at one scale into a new surface.
cairo_surface_t* renderArt(const AssetEntry& e, int scale) {
    // A 120 x 144 sheet at scale 2 gets 240 x 288 pixels, but the cairo_scale below lets it still
    // be drawn in 120 x 144 units. The caller must destroy the returned surface.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width * scale, e.height * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const std::string name = artName(e.path);
    const int frames = e.kind == AssetKind::Sheet ? e.frameCount : 1;
    for (int f = 0; f < frames; ++f) {
        artgen::Canvas c;
        c.cr = cr;
        c.scale = scale;
        c.frame = f;
        cairo_save(cr);
        if (e.kind == AssetKind::Sheet) {
            // Frames fill the sheet row by row: with 4 columns, frame 7 goes to column 3, row 1.
            // The restore at the end of the loop undoes the move before the next frame.
            cairo_translate(cr, (f % e.columns) * e.frameWidth, (f / e.columns) * e.frameHeight);
            c.w = e.frameWidth;
            c.h = e.frameHeight;
        } else {
            c.w = e.width;
            c.h = e.height;
        }
        // Clipping to the cell keeps a drawing that runs over its edge out of the neighbouring
        // frames.
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        cairo_clip(cr);
        artgen::drawAsset(c, name);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return surface;
}

std::mutex gTextsMutex;
// Filled by the workers in the order their jobs end. writeTextList reads it without the mutex, so
// it must run after the threads are joined.
std::vector<artgen::DrawnText> gTexts;

bool makeArt(const AssetEntry& e, const fs::path& root) {
    bool ok = true;
    for (int scale : {1, 2}) {
        // The texts are listed from the _2x drawing, the one a 640 x 1136 display shows.
        std::vector<artgen::DrawnText> drawn;
        // The recorder points at a local vector, so it has to be switched off again after the
        // drawing, before that vector goes out of scope.
        artgen::recordTexts(scale == 2 ? &drawn : nullptr, hl::hiresPath(e.path), scale);
        cairo_surface_t* s = renderArt(e, scale);
        artgen::recordTexts(nullptr, "", 1);
        if (!drawn.empty()) {
            // One file's texts go in as one block, in drawing order; the stable sort in
            // writeTextList relies on that to keep them so.
            std::lock_guard<std::mutex> lock(gTextsMutex);
            gTexts.insert(gTexts.end(), drawn.begin(), drawn.end());
        }
        const std::string rel = scale == 1 ? e.path : hl::hiresPath(e.path);
        // writeSurface stands before ok in the condition, so the _2x file is still written when
        // the base one failed.
        ok = writeSurface(s, root / rel) && ok;
        cairo_surface_destroy(s);
    }
    return ok;
}

bool copyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "artgen: cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
    return !ec;
}

// Copies a font or licence from the folders where the system packages install them. A manifest
// path missing from this map makes the job fail, so a new font entry needs a line here too.
bool makeFontFile(const AssetEntry& e, const fs::path& root) {
    static const std::map<std::string, std::string> sources = {
        {hl::kFontFile, "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf"},
        {hl::kFontFile2, "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"},
        {"fonts/BebasNeue-LICENCE.txt", "/usr/share/doc/fonts-bebas-neue/copyright"},
        {"fonts/ComicNeue-LICENCE.txt", "/usr/share/doc/fonts-comic-neue/copyright"},
    };
    auto it = sources.find(e.path);
    if (it == sources.end()) return false;
    return copyFile(it->second, root / e.path);
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    // The bytes are read as unsigned: with a signed char, the bytes of UTF-8 letters would be
    // negative, pass the test below 0x20 and be escaped. As it is they go through unchanged.
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

// Channels are clamped, then rounded: 0.5 gives 127.5, rounds to 128 and prints as 80. The buffer
// fits the hash sign, six digits and the closing zero exactly.
std::string hexColour(const artgen::Color& c) {
    char buf[8];
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// The list of every text drawn into the art, for the legibility test: one object a text, in file
// order, a sheet's frames each with their own (same texts in the same place are listed once).
bool writeTextList(const fs::path& out) {
    std::vector<artgen::DrawnText> list = gTexts;
    // A stable sort by file alone gives the same list whatever order the workers finished in, with
    // the texts of a file still in drawing order.
    std::stable_sort(list.begin(), list.end(),
                     [](const artgen::DrawnText& a, const artgen::DrawnText& b) { return a.file < b.file; });
    std::ofstream f(out.string() + ".tmp");
    f << "[\n";
    std::string last;
    bool first = true;
    for (const artgen::DrawnText& t : list) {
        char box[160];
        std::snprintf(box, sizeof box, "\"x\": %.2f, \"y\": %.2f, \"w\": %.2f, \"h\": %.2f, \"size\": %.2f",
                      t.x, t.y, t.w, t.h, t.size);
        std::string line = "{\"file\": " + jsonText(t.file) + ", \"text\": " + jsonText(t.text) + ", " + box +
                           ", \"color\": \"" + hexColour(t.color) + "\"";
        if (t.outlineWidth > 0) {
            char ow[48];
            std::snprintf(ow, sizeof ow, ", \"outlineWidth\": %.2f", t.outlineWidth);
            line += ow;
            line += ", \"outline\": \"" + hexColour(t.outline) + "\"";
        }
        if (t.ground) line += ", \"background\": \"" + hexColour(*t.ground) + "\"";
        line += "}";
        // The finished lines are compared, so two neighbouring texts count as the same when all
        // their printed fields match, with numbers rounded to two decimals.
        if (line == last) continue;
        // The comma is written before an object instead of after it, so skipped duplicates leave
        // no stray comma and the last object has none.
        f << (first ? "  " : ",\n  ") << line;
        first = false;
        last = line;
    }
    f << "\n]\n";
    // Closing flushes the buffer, so a full disk may show up only here. The state is tested before
    // the rename to keep a broken list from replacing the old one.
    f.close();
    if (!f) return false;
    std::error_code ec;
    fs::rename(out.string() + ".tmp", out, ec);
    return !ec;
}

// Contact sheet: every art file at a readable size with its name, a few pages of them.
bool writeContactSheet(const fs::path& root, const std::string& file) {
    // A page is 10 x 7 cells of 170 pixels, so 1700 x 1190, and holds 70 pictures, each in a box
    // of 150.
    const int cellW = 170, cellH = 170, cols = 10, rows = 7, perPage = cols * rows, imgBox = 150;
    std::vector<const AssetEntry*> art;
    for (const AssetEntry& e : hl::assetManifest())
        if (hl::isArt(e)) art.push_back(&e);
    // Rounds up: 140 pictures give 209 / 70 = 2 pages, 141 give 3. With no art there are no pages,
    // and the function returns true without writing a file.
    const int pages = static_cast<int>((art.size() + perPage - 1) / perPage);
    fs::path base(file);
    bool ok = true;
    for (int p = 0; p < pages; ++p) {
        cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cellW, rows * cellH);
        cairo_t* cr = cairo_create(page);
        cairo_set_source_rgb(cr, 0.80, 0.82, 0.86);
        cairo_paint(cr);
        for (int i = 0; i < perPage && p * perPage + i < static_cast<int>(art.size()); ++i) {
            const AssetEntry& e = *art[p * perPage + i];
            const double x = (i % cols) * cellW, y = (i / cols) * cellH;
            // A checker so transparent parts show.
            for (int cy = 0; cy < imgBox; cy += 10)
                for (int cx = 0; cx < imgBox; cx += 10) {
                    bool dark = ((cx + cy) / 10) % 2;
                    cairo_set_source_rgb(cr, dark ? 0.72 : 0.9, dark ? 0.74 : 0.9, dark ? 0.78 : 0.92);
                    cairo_rectangle(cr, x + 10 + cx, y + 4 + cy, 10, 10);
                    cairo_fill(cr);
                }
            // The pictures are read back from the asset root, so the jobs must have finished. On
            // failure cairo returns a surface with an error status, which may still be destroyed
            // below.
            cairo_surface_t* img = cairo_image_surface_create_from_png((root / e.path).c_str());
            if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
                const double iw = cairo_image_surface_get_width(img),
                             ih = cairo_image_surface_get_height(img);
                // Fits the picture into the box but enlarges it three times at most: 30 x 36 could
                // grow 4.17 times and gets 3, while 300 x 600 shrinks to 0.25.
                const double s = std::min({imgBox / iw, imgBox / ih, 3.0});
                cairo_save(cr);
                cairo_translate(cr, x + 10 + (imgBox - iw * s) / 2, y + 4 + (imgBox - ih * s) / 2);
                cairo_scale(cr, s, s);
                cairo_set_source_surface(cr, img, 0, 0);
                // The filter belongs to the current source pattern, so it is set after the source.
                // Enlarged pictures keep hard pixels; shrunk ones are smoothed.
                cairo_pattern_set_filter(cairo_get_source(cr),
                                         s >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
                cairo_paint(cr);
                cairo_restore(cr);
            } else {
                ok = false;
            }
            cairo_surface_destroy(img);
            artgen::text(cr, artName(e.path), artgen::kBodyFont, 10, x + cellW / 2.0, y + cellH - 13,
                         artgen::pal::outline, artgen::Align::Center);
        }
        cairo_destroy(cr);
        // A single page takes the given name; several pages get a number before the extension, as
        // in sheet-1.png and sheet-2.png.
        fs::path out = pages == 1 ? base
                                  : base.parent_path() / (base.stem().string() + "-" + std::to_string(p + 1) +
                                                          base.extension().string());
        ok = writeSurface(page, out) && ok;
        cairo_surface_destroy(page);
        logLine("contact sheet: " + out.string());
    }
    return ok;
}

} // namespace

// Returns 2 for a bad command line, 1 if any job or list failed and 0 otherwise. An option given
// last without its value also ends in the usage text.
int main(int argc, char** argv) {
    fs::path root = "assets";
    std::string contactSheet, only;
    // hardware_concurrency may return 0 when the count is unknown; the lower bound of 2 covers
    // that.
    unsigned jobs = std::max(2u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            root = argv[++i];
        } else if (a == "--contact-sheet" && i + 1 < argc) {
            contactSheet = argv[++i];
        } else if (a == "--jobs" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so such a value, like a negative one,
            // ends up as one thread.
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: artgen --out DIR [--jobs N] [--only TEXT] [--contact-sheet FILE]\n");
            return 2;
        }
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::create_directories(root / "art", ec);
    fs::create_directories(root / "fonts", ec);

    // Music first: the two long encodes then overlap with all the drawing.
    std::vector<const AssetEntry*> list;
    for (const AssetEntry& e : hl::assetManifest())
        if (e.kind == AssetKind::Music && (only.empty() || e.path.find(only) != std::string::npos))
            list.push_back(&e);
    // Data entries are left out, because the workers have no way to make them. The list holds
    // pointers into the manifest, which therefore has to stay in place until the threads are
    // joined.
    for (const AssetEntry& e : hl::assetManifest())
        if (e.kind != AssetKind::Music && e.kind != AssetKind::Data &&
            (only.empty() || e.path.find(only) != std::string::npos))
            list.push_back(&e);

    std::atomic<size_t> next{0}, done{0};
    std::atomic<bool> failed{false};
    std::mutex lengthsMutex;
    std::map<std::string, size_t> musicLengths;
    const size_t total = list.size();
    auto worker = [&] {
        // The atomic post-increment gives each index to exactly one worker. A worker stops when
        // its index reaches total.
        for (size_t i = next++; i < total; i = next++) {
            const AssetEntry& e = *list[i];
            bool ok = true;
            if (hl::isArt(e)) {
                ok = makeArt(e, root);
            } else if (e.kind == AssetKind::Sound || e.kind == AssetKind::Music) {
                std::vector<float> samples = artgen::synthesise(e.name);
                ok = !samples.empty() &&
                     artgen::encodeMp3(samples, (root / e.path).string(), e.kind == AssetKind::Music);
                if (e.kind == AssetKind::Music) {
                    std::lock_guard<std::mutex> lock(lengthsMutex);
                    musicLengths[e.path] = samples.size();
                }
            } else {
                ok = makeFontFile(e, root);
            }
            if (!ok) {
                // A failure is remembered for the exit code but does not stop the other jobs.
                failed = true;
                logLine("artgen: FAILED " + e.path);
            }
            // The worker keeps the value its own increment returned. Reading done again could give
            // another worker's count, and the final line might be printed twice or not at all.
            const size_t d = ++done;
            if (e.kind == AssetKind::Music || d % 50 == 0 || d == total)
                logLine("artgen: [" + std::to_string(d) + "/" + std::to_string(total) + "] " + e.path);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back(worker);
    // After the joins, gTexts and musicLengths have no writers left, so the code below reads them
    // without locks.
    for (std::thread& t : threads)
        t.join();

    // A run that made no music leaves the lengths file untouched.
    if (!musicLengths.empty()) {
        // Merge with lengths already written, so a partial run (--only) keeps the others.
        std::map<std::string, size_t> all;
        // On a first run the file cannot be opened and the loop reads nothing. Path and length are
        // split at white space, so a music path must not contain any.
        std::ifstream in(root / hl::kMusicLengthsFile);
        std::string f;
        size_t n;
        while (in >> f >> n)
            all[f] = n;
        for (auto& [k, v] : musicLengths)
            all[k] = v;
        std::ofstream out(root / hl::kMusicLengthsFile);
        for (auto& [k, v] : all)
            out << k << " " << v << "\n";
    }

    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    char buf[128];
    std::snprintf(buf, sizeof buf, "artgen: %zu assets in %.1f s on %u threads", total, secs, jobs);
    logLine(buf);

    // A partial run (--only) would list only some files: the full list is written by full runs.
    if (only.empty() && !writeTextList(root / "art_texts.json")) {
        failed = true;
        logLine("artgen: FAILED art_texts.json");
    }
    // Needs the finished PNG files. After a partial run it shows the other pictures as earlier
    // runs left them, and one that cannot be read makes the run fail.
    if (!contactSheet.empty() && !writeContactSheet(root, contactSheet)) failed = true;
    return failed ? 1 : 0;
}
