// The art readers: every way a source can be wrong is reported with its file and line, and the
// frame transforms turn pixels the way the game turns sprites.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tools/content/art.h"
#include "tools/content/font.h"
#include "tools/content/palette.h"
#include "tools/content/source_error.h"

namespace {

using content::ParseError;

// An image as rows of pixels, to compare whole pictures at once.
using Rows = std::vector<std::vector<content::Rgba>>;
// Builds one vector per image row, each filled left to right with img.at(x, y), so two pictures
// compare equal only when every pixel matches at the same place.
Rows rows(const content::Image& img) {
    // The rows are sized to the height up front so that out[y] exists before any pixel is pushed;
    // each row's width then grows by push_back.
    Rows out(static_cast<std::size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out[static_cast<std::size_t>(y)].push_back(img.at(x, y));
    return out;
}

const content::Palette& testPalette() {
    // The key b carries an alpha byte after its colour, which the transform tests expect as alpha
    // 128, that is, half-transparent blue.
    static const content::Palette p = content::parsePalette(
        "# test colours\n"
        "r ff0000 red\n"
        "g 00ff00 green\n"
        "b 0000ff80 half_blue\n",
        "test.pal");
    return p;
}

// Each text becomes its own source named by its position (s0.spr, s1.spr, ...), so a BadCase names
// the faulty file by its index in the list. All sources then go to buildArt together, so checks
// across files, such as duplicate numbers and names or 'from' naming another sprite, happen there.
std::vector<content::Art> build(const std::vector<std::string>& texts) {
    std::vector<content::ArtSource> sources;
    for (std::size_t i = 0; i < texts.size(); ++i)
        sources.push_back(content::parseArt(texts[i], "s" + std::to_string(i) + ".spr"));
    // The tests read the result by index in source order: art[0] is the first text's sprite.
    return content::buildArt(sources, testPalette());
}

// One failing input, the file and 1-based line the error must name (0 when there is no line at
// all, as for an empty file) and a fragment its message must contain.
struct BadCase {
    const char* what;
    std::vector<std::string> files;  // the last one is at fault unless said otherwise
    std::string file;
    int line;
    std::string message;
};

class BadArt : public ::testing::TestWithParam<BadCase> {};

// Only ParseError is caught, so any other exception escapes and fails the case. If build returns
// normally, FAIL() records the miss and leaves the test.
TEST_P(BadArt, NamesFileAndLine) {
    const BadCase& c = GetParam();
    try {
        build(c.files);
        FAIL() << c.what << ": no error";
    } catch (const ParseError& e) {
        EXPECT_EQ(e.file(), c.file) << c.what;
        EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
        // The message is matched as a substring, so the wording around the fragment may change
        // without breaking the case.
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        // rfind with position 0 is a starts-with test: the text must begin with "file:line: ", for
        // example "s0.spr:7: " for the unknown palette character.
        EXPECT_EQ(std::string(e.what()).rfind(c.file + ":" + std::to_string(c.line) + ": ", 0), 0u);
    }
}

const std::string kHead = "sprite a\nnumber 1\nsize 2 2\nframes 1\n";

// A sprite whose frame n is made from frame n + 1 and only the last is drawn: a chain as deep
// as it has frames.
std::string chain(int frames) {
    std::string t = "sprite a\nnumber 1\nsize 1 1\nframes " + std::to_string(frames) + "\n";
    // Writes frames - 1 derived lines; with frames 1 the loop writes none and only the drawn frame
    // remains.
    for (int i = 0; i + 1 < frames; ++i) t += "frame from " + std::to_string(i + 1) + " flipx\n";
    return t + "frame\nr\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArt,
    ::testing::Values(
        BadCase{"empty file", {""}, "s0.spr", 0, "empty file"},
        BadCase{"wrong first line", {"sprites a\n"}, "s0.spr", 1, "first line"},
        BadCase{"number not a number", {"sprite a\nnumber x1\n"}, "s0.spr", 2, "whole number"},
        BadCase{
            "unknown header", {"sprite a\nnumber 1\ncolour 3\n"}, "s0.spr", 3, "unknown header"},
        BadCase{"size with one value", {"sprite a\nsize 4\n"}, "s0.spr", 2, "takes 2 values"},
        BadCase{"zero size", {"sprite a\nsize 0 4\n"}, "s0.spr", 2, "size must be"},
        BadCase{"missing number",
                {"sprite a\nsize 1 1\nframes 1\nframe\nr\n"},
                "s0.spr",
                1,
                "missing 'number'"},
        BadCase{"frame before size",
                {"sprite a\nnumber 1\nframe\nrr\n"},
                "s0.spr",
                3,
                "'size' must come before"},
        BadCase{"too many frames declared",
                {"sprite a\nnumber 1\nsize 1 1\nframes 5000\n"},
                "s0.spr",
                4,
                "frames must be 1 to 1024"},
        BadCase{"too many pixels",
                {"sprite a\nnumber 1\nsize 4096 4096\nframes 5\n"},
                "s0.spr",
                4,
                "too large"},
        // Frame 0 starts the chain on line 5; frame 65 is the first one too deep.
        BadCase{"from chain too deep", {chain(100)}, "s0.spr", 5 + 65, "chain deeper than 64"},
        BadCase{"ragged row", {kHead + "frame\nrr\nrgb\n"}, "s0.spr", 7, "ragged grid"},
        BadCase{"short grid", {kHead + "frame\nrr\n"}, "s0.spr", 6, "ragged grid"},
        BadCase{"blank row inside a grid", {kHead + "frame\n\nrr\n"}, "s0.spr", 6, "ragged grid"},
        BadCase{"unknown palette char",
                {kHead + "frame\nrr\nrx\n"},
                "s0.spr",
                7,
                "unknown palette character 'x'"},
        BadCase{"too many frames",
                {kHead + "frame\nrr\nrr\nframe\ngg\ngg\n"},
                "s0.spr",
                4,
                "wrong frame count: declares 1 frames but has 2"},
        BadCase{"too few frames",
                {"sprite a\nnumber 1\nsize 1 1\nframes 3\nframe\nr\n"},
                "s0.spr",
                4,
                "wrong frame count"},
        BadCase{"header after a frame",
                {kHead + "frame\nrr\nrr\nspeed 2\n"},
                "s0.spr",
                8,
                "after the first frame"},
        BadCase{"mask outside",
                {kHead + "mask 1 1 2 2\nframe\nrr\nrr\n"},
                "s0.spr",
                5,
                "mask must lie inside"},
        BadCase{"unknown transform",
                {kHead + "frame from 0 spin\n"},
                "s0.spr",
                5,
                "unknown transform 'spin'"},
        BadCase{"from a missing frame",
                {kHead + "frame from 3\n"},
                "s0.spr",
                5,
                "'from' names frame 3"},
        BadCase{"from itself", {kHead + "frame from 0 flipx\n"}, "s0.spr", 5, "refers back"},
        BadCase{"from an unknown sprite",
                {kHead + "frame from zz 0\n"},
                "s0.spr",
                5,
                "no sprite named 'zz'"},
        BadCase{"derived size differs",
                {"sprite a\nnumber 1\nsize 2 1\nframes 2\nframe\nrg\nframe from 0 rot90\n"},
                "s0.spr",
                7,
                "derived frame is 1x2, expected 2x1"},
        BadCase{"recolour to an unknown char",
                {kHead + "frame\nrr\nrr\n",
                 "sprite c\nnumber 2\nsize 2 2\nframes 1\n"
                 "frame from a 0 recolour rq\n"},
                "s1.spr",
                5,
                "unknown palette character 'q'"},
        BadCase{"duplicate number",
                {kHead + "frame\nrr\nrr\n", "sprite c\nnumber 1\nsize 1 1\nframes 1\nframe\nr\n"},
                "s1.spr",
                1,
                "number 1 is also used by s0.spr"},
        BadCase{"duplicate name",
                {kHead + "frame\nrr\nrr\n", "sprite a\nnumber 2\nsize 1 1\nframes 1\nframe\nr\n"},
                "s1.spr",
                1,
                "name 'a' is also used"}),
    [](const ::testing::TestParamInfo<BadCase>& param) {
        // Test names may hold only letters, digits and underscores, so "from chain too deep"
        // becomes from_chain_too_deep. Each case's label differs from every other, so the names
        // stay unique.
        std::string name = param.param.what;
        // The cast to unsigned char keeps isalnum from receiving a negative char value, which it
        // does not accept.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A single text with no file name to check, for readers that take one file at a time.
struct BadText {
    const char* what;
    std::string text;
    int line;
    std::string message;
};

// A plain loop with ADD_FAILURE, which records a miss and carries on, so one case that fails to
// throw does not hide the rest.
TEST(BadPalette, NamesLine) {
    const BadText cases[] = {
        {"bad hex", "r ff00zz red\n", 1, "bad hex colour"},
        {"short hex", "# c\nr fff red\n", 2, "RRGGBB"},
        {"long key", "rr ff0000\n", 1, "one printable character"},
        {"defined twice", "r ff0000\nr 00ff00\n", 2, "defined twice"},
        {"transparent redefined", ". 000000\n", 1, "transparent"},
        {"missing colour", "r\n", 1, "expected"},
    };
    for (const auto& c : cases) {
        try {
            content::parsePalette(c.text, "p");
            ADD_FAILURE() << c.what;
        } catch (const ParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(BadFont, NamesLine) {
    const std::string head = "font f\nnumber 0\nheight 2\n";
    const BadText cases[] = {
        {"wrong first line", "fnt f\n", 1, "first line"},
        {"glyph before height", "font f\nnumber 0\nglyph a\n#\n", 3, "must come before"},
        {"ragged glyph", head + "glyph a\n##\n#\n", 6, "ragged grid"},
        {"glyph cut short", head + "glyph a\n##\n", 5, "ends inside a glyph"},
        {"glyph twice", head + "glyph a\n#\n#\nglyph a\n#\n#\n", 7, "defined twice"},
        {"bad glyph name", head + "glyph ab\n#\n#\n", 4, "glyph must name"},
        {"no glyphs", head, 3, "no glyphs"},
        {"bad outline colour", "font f\nnumber 0\noutline 12345\n", 3, "RRGGBB"},
    };
    for (const auto& c : cases) {
        try {
            content::parseFont(c.text, "f.font");
            ADD_FAILURE() << c.what;
        } catch (const ParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// An unreadable path must come back as a ParseError from each loader rather than an empty result
// or a crash.
TEST(BadFiles, MissingFileIsAnErrorNotACrash) {
    EXPECT_THROW(content::loadPalette("/nonexistent/palette"), ParseError);
    EXPECT_THROW(content::loadFont("/nonexistent/f.font"), ParseError);
    EXPECT_THROW(content::loadArtDir("/nonexistent", testPalette()), ParseError);
}

// A 3x2 picture:  r g .      Each derived frame is checked pixel by pixel.
//                 g . b
TEST(Transforms, TurnFlipShiftAndRecolour) {
    // Sprite t's frames 1 to 4 each derive from frame 0. Sprite u names t from another source,
    // which only buildArt can resolve.
    const auto art = build({
        "sprite t\nnumber 0\nsize 3 2\norigin 1 1\nframes 5\nspeed 0.25\nmask 0 0 2 1\n"
        "frame\nrg.\ng.b\n"
        "frame from 0 flipx\n"
        "frame from 0 flipy\n"
        "frame from 0 shift 1 -1\n"
        "frame from 0 recolour rb gr\n",
        // Turning changes width and height, so the turned copy lives in a 2x3 sprite.
        "sprite u\nnumber 1\nsize 2 3\nframes 2\nframe from t 0 rot90\nframe from t 0 rot270\n",
    });
    ASSERT_EQ(art.size(), 2u);
    // B's alpha of 128 comes from the palette entry; _ is the transparent '.' cell.
    const content::Rgba R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 128}, _{0, 0, 0, 0};
    const auto& t = art[0];
    EXPECT_EQ(t.originX, 1);
    // An exact comparison holds here because 0.25 is exactly representable as a double.
    EXPECT_EQ(t.speed, 0.25);
    // The third value of "mask 0 0 2 1" arrives as mask.w.
    EXPECT_EQ(t.mask.w, 2);
    EXPECT_EQ(rows(t.frames[0]), (Rows{{R, G, _}, {G, _, B}}));
    EXPECT_EQ(rows(t.frames[1]), (Rows{{_, G, R}, {B, _, G}}));
    EXPECT_EQ(rows(t.frames[2]), (Rows{{G, _, B}, {R, G, _}}));
    // Shift moves pixels 1 right and 1 up, dropping what leaves the frame and leaving vacated
    // cells transparent. Shifted right, the rows become _RG and _G_; moved up, the first row is
    // _G_ and the second is empty.
    EXPECT_EQ(rows(t.frames[3]), (Rows{{_, G, _}, {_, _, _}}));
    // Recolouring swaps all pairs at once: r becomes b and g becomes r, but a g turned red does
    // not then turn blue. The original B stays B.
    EXPECT_EQ(rows(t.frames[4]), (Rows{{B, R, _}, {R, _, B}}));
    // A quarter turn counter-clockwise, as angle 90 turns a sprite: the right column goes on top.
    EXPECT_EQ(rows(art[1].frames[0]), (Rows{{_, B}, {G, _}, {R, G}}));
    // A quarter turn clockwise: the left column (R over G), read bottom to top, becomes the top
    // row G R.
    EXPECT_EQ(rows(art[1].frames[1]), (Rows{{G, R}, {_, G}, {B, _}}));
    EXPECT_EQ(art[1].mask.w, 2);  // no mask given: the whole image
    EXPECT_EQ(art[1].mask.h, 3);
}

// A tileset uses tiles and tile where a sprite uses frames and frame. tilesetSheet lays the three
// 1x1 tiles in 2 columns: tile i sits at (i % 2, i / 2), so tile 1 is at (1,0) and the recoloured
// tile 2 is at (0,1). Cell (1,1) holds no tile and stays transparent.
TEST(Tileset, TilesAndSheet) {
    std::vector<content::ArtSource> s{content::parseArt(
        "tileset ts\nnumber 3\nsize 1 1\ntiles 3\ntile\nr\ntile\ng\ntile from 0 recolour rb\n",
        "t.tset")};
    const auto art = content::buildArt(s, testPalette());
    ASSERT_EQ(art[0].kind, content::ArtKind::Tileset);
    const content::Image sheet = content::tilesetSheet(art[0], 2);
    EXPECT_EQ(sheet.width(), 2);
    EXPECT_EQ(sheet.height(), 2);
    EXPECT_EQ(sheet.at(1, 0), (content::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(sheet.at(0, 1), (content::Rgba{0, 0, 255, 128}));
    EXPECT_EQ(sheet.at(1, 1).a, 0);
}

// Glyphs are named by a word (space), a single character (#) or a code point (U+00E9). Each
// glyph's advance is its width plus the spacing of 1, giving '#' 2 + 1 = 3, space 3 and the
// 1-pixel-wide é 2.
TEST(Font, GlyphsAndWidths) {
    const auto font = content::parseFont(
        "font f\nnumber 0\nheight 2\nspacing 1\nglyph space\n..\n..\nglyph #\n#.\n.#\nglyph "
        "U+00E9\n#\n#\n",
        "f.font");
    EXPECT_EQ(font.glyphs.size(), 3u);
    EXPECT_EQ(font.glyphs.at(U'#').image.at(0, 0).a, 255);
    EXPECT_EQ(font.glyphs.at(U'#').image.at(1, 0).a, 0);
    EXPECT_EQ(font.textWidth(U"# \u00e9?"), 3 + 3 + 2);  // '?' has no glyph and adds nothing
}

// The outline rings the ink on all eight sides, one pixel out, without moving the ink or the pen.
TEST(Font, OutlineRingsTheInk) {
    // Outline 102030 gives the colour O below, and ink is drawn white.
    const auto font = content::parseFont(
        "font f\nnumber 0\nheight 3\noutline 102030\nglyph a\n...\n.#.\n...\nglyph "
        "b\n#..\n...\n..#\n",
        "f.font");
    const content::Rgba W{255, 255, 255, 255}, O{0x10, 0x20, 0x30, 255}, _{0, 0, 0, 0};
    const content::Glyph& a = font.glyphs.at(U'a');
    // The 3x3 glyph grows to 5x5, with one ring pixel on every side, so its single ink pixel moves
    // from (1,1) to (2,2) in the image.
    EXPECT_EQ(
        rows(a.image),
        (Rows{
            {_, _, _, _, _}, {_, O, O, O, _}, {_, O, W, O, _}, {_, O, O, O, _}, {_, _, _, _, _}}));
    const content::Glyph& b = font.glyphs.at(U'b');
    // The rings of b's two ink pixels meet in the middle row and merge there, and neither ring
    // covers the other's ink.
    EXPECT_EQ(
        rows(b.image),
        (Rows{
            {O, O, O, _, _}, {O, W, O, _, _}, {O, O, O, O, O}, {_, _, O, W, O}, {_, _, O, O, O}}));
    // Offsets of -1 undo the one-pixel growth, so the ink lands where it would without an outline.
    EXPECT_EQ(a.xoffset, -1);
    EXPECT_EQ(a.yoffset, -1);
    // The advance follows the 3-pixel glyph plus 1, not the 5-pixel outlined image, so the pen
    // moves as if there were no outline.
    EXPECT_EQ(a.advance, 3 + 1);
}

}  // namespace
