/*
 * Turns text art sources, sprites in .spr files and tilesets in .tset files, into RGBA frame
 * images. parseArt reads a name line, then header lines, then frame blocks that are either drawn
 * character grids or derived with `from` plus transforms; checkHeader validates the result.
 * buildArt hands every source to a Resolver, which indexes them by kind and name and by kind and
 * number, resolves derived frames recursively with memoisation and cycle detection, and gives back
 * character grids that paint maps through the palette. loadArtDir ties these together for a
 * folder, and tilesetSheet lays a tileset's tiles out in a grid.
 */
#include "tools/content/art.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/content/text_lines.h"

namespace content {

namespace {

using Grid = std::vector<std::string>;

constexpr int kMaxSide = 4096;
constexpr int kMaxFrames = 1024;
// checkHeader tests this with a long long product, so 4096 x 4096 sides allow at most 4 frames.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;  // all frames of one source together
// This bounds the recursion depth of Resolver::grid.
constexpr int kMaxDerivedDepth = 64;                  // `from` chains, which recurse

// These words are used in messages and also as the keywords parseArt matches: "frame" or "tile",
// and the count key "frames" or "tiles".
const char* blockWord(ArtKind kind) {
    return kind == ArtKind::Sprite ? "frame" : "tile";
}
const char* countWord(ArtKind kind) {
    return kind == ArtKind::Sprite ? "frames" : "tiles";
}
const char* kindWord(ArtKind kind) {
    return kind == ArtKind::Sprite ? "sprite" : "tileset";
}

// t[0] is the keyword, so n values means n + 1 tokens.
void expectArgs(const TextLines& in, const std::vector<std::string>& t, std::size_t n) {
    if (t.size() != n + 1)
        in.fail("'" + t[0] + "' takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s"));
}

Transform makeTransform(Transform::Op op) {
    Transform t;
    t.op = op;
    return t;
}

// Consumes the op word and its arguments from t starting at i, leaving i at the next op so
// parseDerived can loop until the tokens run out.
Transform parseTransform(const TextLines& in, const std::vector<std::string>& t, std::size_t& i) {
    const std::string& op = t[i++];
    if (op == "flipx") return makeTransform(Transform::Op::FlipX);
    if (op == "flipy") return makeTransform(Transform::Op::FlipY);
    if (op == "rot90") return makeTransform(Transform::Op::Rot90);
    if (op == "rot180") return makeTransform(Transform::Op::Rot180);
    if (op == "rot270") return makeTransform(Transform::Op::Rot270);
    if (op == "shift") {
        if (i + 2 > t.size()) in.fail("'shift' takes two numbers");
        Transform s = makeTransform(Transform::Op::Shift);
        s.dx = in.toInt(t[i++]);
        s.dy = in.toInt(t[i++]);
        return s;
    }
    if (op == "recolour") {
        Transform r = makeTransform(Transform::Op::Recolour);
        // Pairs "ab" (a becomes b) up to the next transform word.
        while (i < t.size() && t[i].size() == 2) {
            r.from += t[i][0];
            r.to += t[i][1];
            ++i;
        }
        if (r.from.empty()) in.fail("'recolour' needs pairs such as 'ab' (a becomes b)");
        return r;
    }
    in.fail("unknown transform '" + op + "'");
}

// t is "<keyword> from [ART] N transform...". A token holding any non-digit is taken as the art
// name, so "tile from 3 flipx" uses this art's tile 3 and "frame from sHero 0 rot90" uses sHero's
// frame 0. The line is kept for errors raised later by the Resolver.
FrameSource parseDerived(const TextLines& in, const std::vector<std::string>& t) {
    FrameSource f;
    f.line = in.lineNumber();
    std::size_t i = 2;
    if (i >= t.size()) in.fail("'from' needs a frame number");
    if (t[i].find_first_not_of("0123456789") != std::string::npos) f.fromArt = t[i++];
    if (i >= t.size()) in.fail("'from' needs a frame number");
    f.fromFrame = in.toInt(t[i++]);
    while (i < t.size()) f.transforms.push_back(parseTransform(in, t, i));
    return f;
}

// Reads exactly height following lines with nextRaw, each exactly width characters. width <= 0
// means 'size' has not been given yet.
FrameSource parseGrid(TextLines& in, const ArtSource& art) {
    if (art.width <= 0)
        in.fail("'size' must come before the first " + std::string(blockWord(art.kind)));
    FrameSource f;
    f.line = in.lineNumber();
    for (int row = 0; row < art.height; ++row) {
        if (!in.nextRaw())
            in.fail("ragged grid: file ends after " + std::to_string(row) + " of " +
                    std::to_string(art.height) + " rows");
        const std::string& l = in.line();
        if (static_cast<int>(l.size()) != art.width)
            in.fail("ragged grid: row has " + std::to_string(l.size()) + " characters, expected " +
                    std::to_string(art.width));
        f.grid.push_back(l);
    }
    return f;
}

// Records where the count and mask were declared so checkHeader can point at them. The default of
// 1 points at the name line.
struct HeaderLines {
    int count = -1;     // declared frame count, -1 until given
    int countLine = 1;  // where it was declared
    int maskLine = 1;
};

// A repeated key overwrites the earlier value. The mask is range-checked only in checkHeader,
// because 'size' may come after it.
void parseHeader(TextLines& in, ArtSource& art, const std::vector<std::string>& t, HeaderLines& h) {
    const std::string& key = t[0];
    if (key == "number") {
        expectArgs(in, t, 1);
        art.number = in.toInt(t[1]);
        if (art.number < 0) in.fail("number must not be negative");
    } else if (key == "size") {
        expectArgs(in, t, 2);
        art.width = in.toInt(t[1]);
        art.height = in.toInt(t[2]);
        if (art.width <= 0 || art.height <= 0 || art.width > kMaxSide || art.height > kMaxSide)
            in.fail("size must be 1 to " + std::to_string(kMaxSide) + " pixels each way");
    } else if (key == "origin") {
        expectArgs(in, t, 2);
        art.originX = in.toInt(t[1]);
        art.originY = in.toInt(t[2]);
    } else if (key == countWord(art.kind)) {
        expectArgs(in, t, 1);
        h.count = in.toInt(t[1]);
        h.countLine = in.lineNumber();
        if (h.count <= 0 || h.count > kMaxFrames)
            in.fail(std::string(countWord(art.kind)) + " must be 1 to " +
                    std::to_string(kMaxFrames));
    } else if (key == "speed") {
        expectArgs(in, t, 1);
        art.speed = in.toReal(t[1]);
    } else if (key == "mask") {
        expectArgs(in, t, 4);
        art.mask = Rect{in.toInt(t[1]), in.toInt(t[2]), in.toInt(t[3]), in.toInt(t[4])};
        h.maskLine = in.lineNumber();
    } else {
        in.fail("unknown header line '" + key + "'");
    }
}

// Missing header lines are reported at the file's first line, which names the sprite.
void checkHeader(const ArtSource& art, const HeaderLines& h) {
    auto fail = [&](int line, const std::string& what) { throw ParseError(art.file, line, what); };
    if (art.number < 0) fail(1, "missing 'number'");
    if (art.width <= 0) fail(1, "missing 'size'");
    if (h.count < 0) fail(1, std::string("missing '") + countWord(art.kind) + "'");
    // The product is taken in long long because 4096 * 4096 * 1024 does not fit in an int.
    if (static_cast<long long>(art.width) * art.height * h.count > kMaxPixels)
        fail(h.countLine, "too large: more than " + std::to_string(kMaxPixels) + " pixels in all");
    if (art.mask &&
        (art.mask->w <= 0 || art.mask->h <= 0 || art.mask->x < 0 || art.mask->y < 0 ||
         art.mask->x + art.mask->w > art.width || art.mask->y + art.mask->h > art.height))
        fail(h.maskLine, "mask must lie inside the image");
    // This runs after every frame block has been read, so the count is compared with the frames
    // actually present.
    if (static_cast<int>(art.frames.size()) != h.count)
        fail(h.countLine, "wrong frame count: declares " + std::to_string(h.count) + " " +
                              countWord(art.kind) + " but has " +
                              std::to_string(art.frames.size()));
}

// --- building -------------------------------------------------------------------------------

Grid rotate90(const Grid& g) {  // a quarter turn counter-clockwise, as angle 90 turns
    // The result has w rows of h characters, with out[ny][nx] = g[nx][w - 1 - ny]. The single row
    // "ab" becomes the rows "b" and "a", so the right end moves to the top. An empty grid stays
    // empty.
    const std::size_t h = g.size(), w = h ? g[0].size() : 0;
    Grid out(w, std::string(h, '.'));
    for (std::size_t ny = 0; ny < w; ++ny)
        for (std::size_t nx = 0; nx < h; ++nx) out[ny][nx] = g[nx][w - 1 - ny];
    return out;
}

// The grid is taken by value so callers can move it in, and each case returns the changed grid.
Grid apply(Grid g, const Transform& t) {
    switch (t.op) {
        case Transform::Op::FlipX:
            for (auto& row : g) std::reverse(row.begin(), row.end());
            return g;
        case Transform::Op::FlipY:
            std::reverse(g.begin(), g.end());
            return g;
        case Transform::Op::Rot90:
            return rotate90(g);
        case Transform::Op::Rot180:
            return rotate90(rotate90(g));
        case Transform::Op::Rot270:
            return rotate90(rotate90(rotate90(g)));
        case Transform::Op::Shift: {
            // Pixels move by (dx, dy) into a '.'-filled grid. Pixels pushed past an edge are lost,
            // so with dx = 2 columns 0 and 1 become '.'.
            Grid out(g.size(), std::string(g.empty() ? 0 : g[0].size(), '.'));
            const int h = static_cast<int>(g.size());
            for (int y = 0; y < h; ++y) {
                const int w = static_cast<int>(g[static_cast<std::size_t>(y)].size());
                for (int x = 0; x < w; ++x) {
                    const int sx = x - t.dx, sy = y - t.dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                        out[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                            g[static_cast<std::size_t>(sy)][static_cast<std::size_t>(sx)];
                }
            }
            return out;
        }
        case Transform::Op::Recolour:
            // Each character is looked up once against the original, so the pairs "ab ba" swap a
            // and b instead of turning both into the same letter.
            for (auto& row : g)
                for (auto& c : row)
                    if (const auto p = t.from.find(c); p != std::string::npos) c = t.to[p];
            return g;
    }
    return g;
}

// Names and numbers must be unique within a kind, though a sprite and a tileset may share them.
// The Resolver holds a reference to the sources, so it must not outlive them.
class Resolver {
  public:
    explicit Resolver(const std::vector<ArtSource>& sources) : sources_(sources) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const auto& s = sources[i];
            const auto key = std::make_pair(s.kind, s.name);
            if (byName_.count(key))
                throw ParseError(s.file, 1,
                                 std::string(kindWord(s.kind)) + " name '" + s.name +
                                     "' is also used by " + sources[byName_[key]].file);
            byName_[key] = i;
            const auto num = std::make_pair(s.kind, s.number);
            if (byNumber_.count(num))
                throw ParseError(s.file, 1,
                                 std::string(kindWord(s.kind)) + " number " +
                                     std::to_string(s.number) + " is also used by " +
                                     sources[byNumber_[num]].file);
            byNumber_[num] = i;
        }
    }

    // Returns a reference into done_, which stays valid as std::map grows. A drawn frame is stored
    // as it stands. A derived frame resolves its source frame at depth + 1, applies its transforms
    // in order and must end up exactly this art's size, so a 16 x 8 source turned by rot90 fits an
    // 8 x 16 art.
    const Grid& grid(std::size_t art, std::size_t frame, int depth = 0) {
        const auto key = std::make_pair(art, frame);
        if (auto it = done_.find(key); it != done_.end()) return it->second;
        const ArtSource& s = sources_[art];
        const FrameSource& f = s.frames[frame];
        if (f.transforms.empty() && f.fromArt.empty() && !f.grid.empty())
            return done_[key] = f.grid;
        // For "frame 0 from 1" and "frame 1 from 0", resolving 0 reaches 1, which reaches 0 again
        // while it is still in active_.
        if (!active_.insert(key).second)
            throw ParseError(s.file, f.line, "frame refers back to itself through 'from'");
        if (depth > kMaxDerivedDepth)
            throw ParseError(
                s.file, f.line,
                "'from' chain deeper than " + std::to_string(kMaxDerivedDepth) + " frames");
        std::size_t srcArt = art;
        if (!f.fromArt.empty()) {
            const auto it = byName_.find({s.kind, f.fromArt});
            if (it == byName_.end())
                throw ParseError(
                    s.file, f.line,
                    std::string("no ") + kindWord(s.kind) + " named '" + f.fromArt + "'");
            srcArt = it->second;
        }
        const auto& src = sources_[srcArt];
        if (f.fromFrame < 0 || static_cast<std::size_t>(f.fromFrame) >= src.frames.size())
            throw ParseError(s.file, f.line,
                             "'from' names " + blockWord(s.kind) + " " +
                                 std::to_string(f.fromFrame) + " but '" + src.name + "' has " +
                                 std::to_string(src.frames.size()));
        Grid g = grid(srcArt, static_cast<std::size_t>(f.fromFrame), depth + 1);
        for (const auto& t : f.transforms) g = apply(std::move(g), t);
        // For sources from parseArt the height is at least 1, so an empty grid fails the first
        // test before g[0] is read.
        if (static_cast<int>(g.size()) != s.height || static_cast<int>(g[0].size()) != s.width)
            throw ParseError(s.file, f.line,
                             "derived " + std::string(blockWord(s.kind)) + " is " +
                                 std::to_string(g.empty() ? 0 : g[0].size()) + "x" +
                                 std::to_string(g.size()) + ", expected " +
                                 std::to_string(s.width) + "x" + std::to_string(s.height));
        // A key leaves active_ only on success; an error ends the whole build by throwing.
        active_.erase(key);
        return done_[key] = std::move(g);
    }

  private:
    // This returns std::string so that "'from' names " + blockWord(...) concatenates; the free
    // function returns const char*.
    static std::string blockWord(ArtKind k) { return content::blockWord(k); }

    const std::vector<ArtSource>& sources_;
    // These map a kind-and-name or kind-and-number key to an index in sources_.
    std::map<std::pair<ArtKind, std::string>, std::size_t> byName_;
    std::map<std::pair<ArtKind, int>, std::size_t> byNumber_;
    // done_ memoises resolved grids by (art index, frame index); active_ holds the frames
    // currently being resolved.
    std::map<std::pair<std::size_t, std::size_t>, Grid> done_;
    std::set<std::pair<std::size_t, std::size_t>> active_;
};

Image paint(const Grid& g, const Palette& palette, const ArtSource& s, const FrameSource& f) {
    Image img(s.width, s.height);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const char c = g[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const auto colour = palette.colour(c);
            if (!colour) {
                // A drawn grid points at the row; a derived frame at its 'from' line.
                const int line = f.grid.empty() ? f.line : f.line + 1 + y;
                throw ParseError(s.file, line,
                                 std::string("unknown palette character '") + c + "'");
            }
            img.set(x, y, *colour);
        }
    }
    return img;
}

}  // namespace

// Only the first statement may name the art. Lines are headers until the first frame block and may
// not follow it. In a tileset a "frame" line is treated as a header line and rejected.
ArtSource parseArt(std::string_view text, const std::string& file) {
    ArtSource art;
    art.file = file;
    TextLines in(text, file);
    if (!in.nextStatement()) in.fail("empty file: expected 'sprite NAME' or 'tileset NAME'");
    auto t = in.tokens();
    if (t.size() != 2 || (t[0] != "sprite" && t[0] != "tileset"))
        in.fail("first line must be 'sprite NAME' or 'tileset NAME'");
    art.kind = t[0] == "sprite" ? ArtKind::Sprite : ArtKind::Tileset;
    art.name = t[1];
    HeaderLines header;
    while (in.nextStatement()) {
        t = in.tokens();
        if (t[0] == blockWord(art.kind)) {
            if (t.size() == 1) {
                art.frames.push_back(parseGrid(in, art));
            } else if (t[1] == "from") {
                art.frames.push_back(parseDerived(in, t));
            } else {
                in.fail(std::string("expected '") + blockWord(art.kind) + "' or '" +
                        blockWord(art.kind) + " from ...'");
            }
        } else if (art.frames.empty()) {
            parseHeader(in, art, t, header);
        } else {
            in.fail("header line '" + t[0] + "' after the first " + blockWord(art.kind));
        }
    }
    checkHeader(art, header);
    return art;
}

// One Resolver serves every source, so a frame used by several derived frames is resolved once.
// The mask defaults to the whole image, and the output follows the order of the sources.
std::vector<Art> buildArt(const std::vector<ArtSource>& sources, const Palette& palette) {
    Resolver resolver(sources);
    std::vector<Art> out;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ArtSource& s = sources[i];
        Art a{s.kind,    s.name,   s.number,
              s.width,   s.height, s.originX,
              s.originY, s.speed,  s.mask.value_or(Rect{0, 0, s.width, s.height}),
              {}};
        for (std::size_t f = 0; f < s.frames.size(); ++f)
            a.frames.push_back(paint(resolver.grid(i, f), palette, s, s.frames[f]));
        out.push_back(std::move(a));
    }
    return out;
}

std::vector<Art> loadArtDir(const std::filesystem::path& dir, const Palette& palette) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const auto ext = it->path().extension();
        if (it->is_regular_file() && (ext == ".spr" || ext == ".tset")) files.push_back(it->path());
    }
    if (ec) throw ParseError(dir.string(), 0, "cannot list folder: " + ec.message());
    std::sort(files.begin(), files.end());
    std::vector<ArtSource> sources;
    for (const auto& f : files) sources.push_back(parseArt(readFile(f), f.string()));
    auto art = buildArt(sources, palette);
    // Numbers are unique within a kind, so this order has no ties.
    std::sort(art.begin(), art.end(), [](const Art& a, const Art& b) {
        return std::tie(a.kind, a.number) < std::tie(b.kind, b.number);
    });
    return art;
}

// Columns below 1 become 1, and the width is min(n, columns) tiles so a short set leaves no empty
// columns. With 10 tiles in 4 columns the sheet is 4 wide and 3 high, and tile 9 sits at column 1,
// row 2. No tiles gives a 0 x 0 image.
Image tilesetSheet(const Art& tileset, int columns) {
    const int n = static_cast<int>(tileset.frames.size());
    if (columns <= 0) columns = 1;
    const int rows = (n + columns - 1) / columns;
    Image sheet(std::min(n, columns) * tileset.width, rows * tileset.height);
    for (int i = 0; i < n; ++i)
        sheet.blit(tileset.frames[static_cast<std::size_t>(i)], (i % columns) * tileset.width,
                   (i / columns) * tileset.height);
    return sheet;
}

}  // namespace content
