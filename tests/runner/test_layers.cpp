// Room layers through the game's layer, background and tile map built-ins, and where layers
// draw among the instances.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runner/builtins/gml.h"
#include "runner/gfx/graphics.h"
#include "runner/layer_draw.h"
#include "tests/support/game_builder.h"

namespace {

using runner::EventKind;
using runner::LayerDef;
using runner::LayerKind;
using runner::Runtime;
using testkit::GameBuilder;

// Copies each element of a game array into doubles in index order, so whole lists of ids can be
// compared at once; an empty array gives an empty vector.
std::vector<double> numbers(const RValue& array) {
    std::vector<double> out;
    for (std::int64_t i = 0; i < array.arrayLength(); ++i) out.push_back(array.at(i).num());
    return out;
}

// A tile layer drawn with a tileset, or a background layer showing a sprite.
LayerDef layerDef(LayerKind kind, std::string name, double depth, int tilesetOrSprite) {
    // Only the field that fits the kind gets the number; the other is set to -1. For example,
    // (Tiles, 2) gives tileset 2 and sprite -1, and (Background, 0) gives sprite 0 and tileset -1.
    LayerDef l;
    l.name = std::move(name);
    l.kind = kind;
    l.depth = depth;
    l.tilemap.tileset = kind == LayerKind::Tiles ? tilesetOrSprite : -1;
    l.background.sprite = kind == LayerKind::Background ? tilesetOrSprite : -1;
    return l;
}

// A room with an instance layer "Instances" (depth 0) holding two placed blocks, a tile layer
// "Tiles_1" (depth 100, tileset 2) and a background layer "Back" (depth 1000).
class Layers : public ::testing::Test {
  protected:
    // Runs before each test body, so a test can still add objects, events, layers and placements
    // to b before it calls start(). The room made here is the first one, which is why a later test
    // reaches it as room 0.
    void SetUp() override {
        block = b.object("Block");
        const int r = b.room("r");
        // The "Instances" layer is not pushed here, yet the tests expect it first in
        // layer_get_all, ahead of these two in the order pushed.
        b.roomDef(r).layers.push_back(layerDef(LayerKind::Tiles, "Tiles_1", 100, 2));
        b.roomDef(r).layers.push_back(layerDef(LayerKind::Background, "Back", 1000, 0));
        b.place(r, block, 0, 0);
        b.place(r, block, 16, 0);
    }
    // Builds the runtime from the builder's current state, so builder changes made after this call
    // never reach it. The host is given the runtime before start(), and each test calls this once.
    Runtime& start() {
        runtime = std::make_unique<Runtime>(b.build());
        host.setRuntime(runtime.get());
        runtime->start();
        return *runtime;
    }
    // Looks a layer up by name; an unknown name gives -1, as the tile map test shows for
    // "Tiles_9".
    double id(const char* name) { return gml::layer_get_id(name); }

    GameBuilder b;
    int block = -1;
    runner::Host host;
    std::unique_ptr<Runtime> runtime;
};

// Checks that room layers and their elements get distinct ids, follow instances and are destroyed,
// and that ids are not reused after a room change.
TEST_F(Layers, RoomLayersHoldTheirElementsInOrder) {
    Runtime& rt = start();
    const std::vector<double> all = numbers(gml::layer_get_all());
    ASSERT_EQ(all, (std::vector<double>{id("Instances"), id("Tiles_1"), id("Back")}));
    EXPECT_EQ(gml::layer_get_name(all[1]), "Tiles_1");
    EXPECT_EQ(gml::layer_get_depth(all[1]), 100);
    EXPECT_EQ(gml::layer_get_depth("Back"), 1000);

    // A tile layer and a background layer each hold exactly one element, of their own type.
    const std::vector<double> tiles = numbers(gml::layer_get_all_elements(all[1]));
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(gml::layer_get_element_type(tiles[0]), gml::layerelementtype_tilemap);
    const std::vector<double> back = numbers(gml::layer_get_all_elements("Back"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(gml::layer_get_element_type(back[0]), gml::layerelementtype_background);
    EXPECT_TRUE(gml::layer_background_exists("Back", back[0]));
    EXPECT_EQ(gml::layer_background_get_sprite(back[0]), 0);

    // The placed instances, in creation order, each an element of its own.
    const std::vector<double> placed = numbers(gml::layer_get_all_elements("Instances"));
    ASSERT_EQ(placed.size(), 2u);
    // Element ids rise with creation order, so the first placed block has the smaller one.
    EXPECT_LT(placed[0], placed[1]);
    for (double e : placed)
        EXPECT_EQ(gml::layer_get_element_type(e), gml::layerelementtype_instance);
    // Layer and element ids are all different and never an instance id.
    std::vector<double> ids = all;
    // Gathers all seven layer and element ids, then checks each pair for a clash and each id
    // against the range from 1 up to, but not including, kFirstInstanceId.
    ids.insert(ids.end(), {tiles[0], back[0], placed[0], placed[1]});
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_GE(ids[i], 1);
        EXPECT_LT(ids[i], kFirstInstanceId);
        for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]);
    }
    // Both placed blocks take their layer and depth from "Instances", which sits at depth 0.
    const std::vector<CInstance*> blocks = rt.targets(block, nullptr, nullptr);
    for (const CInstance* inst : blocks) {
        EXPECT_EQ(inst->layer(), id("Instances"));
        EXPECT_EQ(inst->depth(), 0);
    }

    // An instance that takes a depth of its own leaves the layer; a destroyed one is gone.
    blocks[0]->setDepth(-5);
    // Moving the layer moves only the instances still on it. Block 0 left when it set its own
    // depth and stays at -5, while block 1 follows to 50 and is the only element left.
    gml::layer_depth("Instances", 50);
    EXPECT_EQ(blocks[0]->depth(), -5);
    EXPECT_EQ(blocks[1]->depth(), 50);
    EXPECT_EQ(numbers(gml::layer_get_all_elements("Instances")), std::vector<double>{placed[1]});
    // Destroying an instance removes its element from the list at once, and its element id then
    // reports the undefined type.
    rt.destroyInstance(blocks[1]);
    EXPECT_TRUE(numbers(gml::layer_get_all_elements("Instances")).empty());
    EXPECT_EQ(gml::layer_get_element_type(placed[1]), gml::layerelementtype_undefined);
    // After a frame the layer's own element container is empty as well.
    rt.frame();
    EXPECT_TRUE(rt.layer(static_cast<int>(id("Instances")))->elements.empty());

    // A new room: new layers, and the old ids name nothing.
    rt.gotoRoom(0);
    // The new room has three layers again. Their ids are larger than every old id, for example
    // above back[0], so the old layer and element ids now name nothing.
    rt.frame();
    EXPECT_EQ(gml::layer_get_all().arrayLength(), 3);
    EXPECT_GT(id("Instances"), back[0]);
    EXPECT_FALSE(gml::layer_exists(all[0]));
    EXPECT_EQ(gml::layer_get_element_type(tiles[0]), gml::layerelementtype_undefined);
}

TEST_F(Layers, CreatedLayersHoldInstancesAndGoWithThem) {
    Runtime& rt = start();
    EXPECT_FALSE(gml::layer_exists("effects"));
    // Makes a layer at the given depth and name and returns its id, which the name lookup then
    // finds.
    const double effects = gml::layer_create(-1000, "effects");
    EXPECT_TRUE(gml::layer_exists("effects"));
    EXPECT_EQ(id("effects"), effects);
    const double unnamed = gml::layer_create(5);
    // A layer made without a name is called "_layer_" followed by its id, for example "_layer_7"
    // for id 7.
    EXPECT_EQ(gml::layer_get_name(unnamed), "_layer_" + std::to_string(static_cast<int>(unnamed)));
    // Made layers come after the room's, in the order made; a depth change keeps the order.
    gml::layer_depth(effects, 2000);
    // Three room layers plus two made ones give five. "effects" stays at index 3 even after its
    // depth of 2000 makes it the deepest, so the list is in creation order, not depth order.
    const std::vector<double> all = numbers(gml::layer_get_all());
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3], effects);
    EXPECT_EQ(all[4], unnamed);

    // The new instance takes the layer's depth of 2000 and follows it when the layer later moves
    // to -1000.
    const double fx = gml::instance_create_layer(8, 8, "effects", block);
    CInstance* inst = rt.resolve(static_cast<int>(fx));
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->depth(), 2000);
    gml::layer_depth("effects", -1000);
    EXPECT_EQ(inst->depth(), -1000);
    EXPECT_EQ(gml::layer_get_all_elements(effects).arrayLength(), 1);

    // Depths far beyond the instances' stay exact.
    const double far = gml::layer_create(2147483300, "Compatibility_Background_2");
    // Depths close to the 32-bit integer limits are read back unchanged.
    EXPECT_EQ(gml::layer_get_depth(far), 2147483300);
    gml::layer_depth(far, -2147482000);
    EXPECT_EQ(gml::layer_get_depth(far), -2147482000);

    // Destroying a layer destroys what stands on it.
    const double bg = gml::layer_background_create(effects, -1);
    // Destroying "effects" also destroys the instance and the background on it. The count stays at
    // five: three room layers plus the unnamed and far layers. The two placed blocks survive.
    gml::layer_destroy(effects);
    EXPECT_FALSE(gml::layer_exists(effects));
    EXPECT_FALSE(gml::instance_exists(fx));
    EXPECT_FALSE(gml::layer_background_exists(effects, bg));
    EXPECT_EQ(gml::layer_get_all().arrayLength(), 5);
    EXPECT_EQ(gml::instance_number(block), 2);
}

// Checks the defaults of a new background, then that every setter reads back exactly through its
// getter.
TEST_F(Layers, BackgroundPropertiesReadBackAsSet) {
    start();
    const double layer = gml::layer_create(0, "Compatibility_Background_3");
    const double el = gml::layer_background_create(layer, -1);
    // The defaults of a new background.
    EXPECT_TRUE(gml::layer_background_get_visible(el));
    EXPECT_EQ(gml::layer_background_get_sprite(el), -1);
    EXPECT_FALSE(gml::layer_background_get_htiled(el));
    EXPECT_FALSE(gml::layer_background_get_stretch(el));
    EXPECT_EQ(gml::layer_background_get_blend(el), 16777215);
    EXPECT_EQ(gml::layer_background_get_alpha(el), 1);
    EXPECT_EQ(gml::layer_background_get_xscale(el), 1);
    EXPECT_EQ(gml::layer_background_get_index(el), 0);

    gml::layer_background_visible(el, false);
    gml::layer_background_change(el, 4);
    gml::layer_background_htiled(el, true);
    gml::layer_background_vtiled(el, true);
    gml::layer_background_stretch(el, true);
    gml::layer_background_xscale(el, -2.5);
    gml::layer_background_yscale(el, 0.25);
    gml::layer_background_blend(el, 0x123456);
    gml::layer_background_alpha(el, 0.5);
    gml::layer_x(layer, -12.5);
    gml::layer_y(layer, 7);
    gml::layer_hspeed(layer, 0.5);
    gml::layer_vspeed(layer, -1);
    EXPECT_FALSE(gml::layer_background_get_visible(el));
    EXPECT_EQ(gml::layer_background_get_sprite(el), 4);
    EXPECT_TRUE(gml::layer_background_get_htiled(el));
    EXPECT_TRUE(gml::layer_background_get_vtiled(el));
    EXPECT_TRUE(gml::layer_background_get_stretch(el));
    EXPECT_EQ(gml::layer_background_get_xscale(el), -2.5);
    EXPECT_EQ(gml::layer_background_get_yscale(el), 0.25);
    EXPECT_EQ(gml::layer_background_get_blend(el), 0x123456);
    EXPECT_EQ(gml::layer_background_get_alpha(el), 0.5);
    EXPECT_EQ(gml::layer_get_x(layer), -12.5);
    EXPECT_EQ(gml::layer_get_y(layer), 7);
    EXPECT_EQ(gml::layer_get_hspeed(layer), 0.5);
    EXPECT_EQ(gml::layer_get_vspeed(layer), -1);
    // Values pass unchanged: nothing is clamped.
    gml::layer_background_alpha(el, 3);
    // An alpha of 3 is kept as given, with no clamping to a range.
    EXPECT_EQ(gml::layer_background_get_alpha(el), 3);

    // A second background comes after the first; each belongs to its own layer only.
    const double second = gml::layer_background_create(layer, 2);
    // Elements list in the order they were made on the layer.
    EXPECT_EQ(numbers(gml::layer_get_all_elements(layer)), (std::vector<double>{el, second}));
    EXPECT_TRUE(gml::layer_background_exists(layer, second));
    // layer_background_exists checks both the layer and the element, so the same element is not
    // found on "Back".
    EXPECT_FALSE(gml::layer_background_exists("Back", second));
    // A tile map element is not a background, even when asked about in the same room.
    EXPECT_FALSE(gml::layer_background_exists(layer, gml::layer_tilemap_get_id("Tiles_1")));
}

// Speeds move nothing until a frame runs. After two frames x = 0 + 2 × 1.5 = 3 and y = 0 + 2 × -2
// = -4.
TEST_F(Layers, ScrollingMovesLayersOncePerFrame) {
    Runtime& rt = start();
    gml::layer_hspeed("Back", 1.5);
    gml::layer_vspeed("Back", -2);
    rt.frame();
    rt.frame();
    EXPECT_EQ(gml::layer_get_x("Back"), 3);
    EXPECT_EQ(gml::layer_get_y("Back"), -4);
}

TEST_F(Layers, TilesetSwapAndUnknownTileMaps) {
    start();
    // Goes from layer id to tile map element id and then to its tileset, which is 2 as set in
    // SetUp.
    const double map = gml::layer_tilemap_get_id(id("Tiles_1"));
    EXPECT_EQ(gml::tilemap_get_tileset(map), 2);
    gml::tilemap_tileset(map, 5);
    EXPECT_EQ(gml::tilemap_get_tileset(map), 5);

    // A room without the layer: every step gives -1 and changes nothing.
    const double none = gml::layer_tilemap_get_id(id("Tiles_9"));
    // An unknown name gives -1, and -1 carries through each later call: no tile map, tileset -1,
    // and the setter changes nothing.
    EXPECT_EQ(id("Tiles_9"), -1);
    EXPECT_EQ(none, -1);
    EXPECT_EQ(gml::tilemap_get_tileset(none), -1);
    gml::tilemap_tileset(none, 3);
    // Layers without a tile map, and elements that are no tile map.
    EXPECT_EQ(gml::layer_tilemap_get_id("Back"), -1);
    EXPECT_EQ(gml::layer_tilemap_get_id("Instances"), -1);
    const double back = numbers(gml::layer_get_all_elements("Back"))[0];
    EXPECT_EQ(gml::tilemap_get_tileset(back), -1);
    // Setting a tileset on a background element changes neither its sprite nor the real tile map's
    // tileset.
    gml::tilemap_tileset(back, 3);
    EXPECT_EQ(gml::layer_background_get_sprite(back), 0);
    EXPECT_EQ(gml::tilemap_get_tileset(map), 5);
}

// Every getter on a bad id gives -1, "" or an empty array, and every setter or destroy on one does
// nothing.
TEST_F(Layers, UnknownIdsAreSafe) {
    start();
    const double gone = gml::layer_create(0, "gone");
    const double goneBg = gml::layer_background_create(gone, 1);
    gml::layer_destroy(gone);
    const double tilemap = gml::layer_tilemap_get_id("Tiles_1");
    // Covers -1, a destroyed layer, an unknown name and a number far beyond any id.
    for (const RValue& layer : {RValue(-1.0), RValue(gone), RValue("nope"), RValue(1e300)}) {
        SCOPED_TRACE(runner::toText(layer));
        EXPECT_FALSE(gml::layer_exists(layer));
        EXPECT_EQ(gml::layer_get_id(layer), -1);
        EXPECT_EQ(gml::layer_get_name(layer), "");
        EXPECT_EQ(gml::layer_get_depth(layer), -1);
        EXPECT_EQ(gml::layer_get_x(layer), -1);
        EXPECT_EQ(gml::layer_get_vspeed(layer), -1);
        EXPECT_EQ(gml::layer_get_all_elements(layer).arrayLength(), 0);
        EXPECT_EQ(gml::layer_background_create(layer, 0), -1);
        EXPECT_EQ(gml::layer_tilemap_get_id(layer), -1);
        gml::layer_depth(layer, 3);
        gml::layer_x(layer, 3);
        gml::layer_destroy(layer);
    }
    // Covers bad element ids, a destroyed background, a tile map that is no background, 0, and a
    // huge number.
    for (double element : {-1.0, goneBg, tilemap, 0.0, 1e300}) {
        SCOPED_TRACE(element);
        gml::layer_background_alpha(element, 0.5);
        gml::layer_background_visible(element, true);
        EXPECT_EQ(gml::layer_background_get_alpha(element), -1);
        EXPECT_EQ(gml::layer_background_get_sprite(element), -1);
        EXPECT_FALSE(gml::layer_background_get_visible(element));
        EXPECT_FALSE(gml::layer_background_exists("Tiles_1", element));
    }
    EXPECT_EQ(gml::layer_get_element_type(goneBg), gml::layerelementtype_undefined);
    // Still three layers: the bad ids destroyed no room layer, and "gone" was removed.
    EXPECT_EQ(gml::layer_get_all().arrayLength(), 3);
    // A depth that is no number is refused.
    gml::layer_depth("Back", std::nan(""));
    // A NaN depth is ignored, and the old depth of 1000 remains.
    EXPECT_EQ(gml::layer_get_depth("Back"), 1000);
    // Only called here; nothing is checked after it.
    gml::layer_force_draw_depth(true, 0);
}

// ---------------------------------------------------------------- drawing order

std::vector<std::string> g_drawn;

// Logs each draw into g_drawn, an instance by its object name and a layer as "layer " plus its
// name. g_drawn is global so the Maker's capture-free draw lambda can append to the same list.
struct Recorder : runner::DrawSink {
    void drawInstance(const CInstance& inst) override { g_drawn.push_back(testkit::nameOf(&inst)); }
    void drawLayer(const runner::Layer& l) override { g_drawn.push_back("layer " + l.name); }
};

TEST_F(Layers, LayersDrawAtTheirDepthAmongInstances) {
    // g_drawn is global and outlives tests, so it is emptied first.
    g_drawn.clear();
    const int front = b.object("Front");
    const int maker = b.object("Maker");
    b.on(front, EventKind::Create, [](CInstance* s, CInstance*) { s->setDepth(500); });
    // Drawing may make and destroy layers: a layer destroyed before its turn is not drawn.
    b.on(maker, EventKind::Create, [](CInstance* s, CInstance*) { s->setDepth(2000); });
    b.on(maker, EventKind::Draw, [](CInstance*, CInstance*) {
        g_drawn.push_back("Maker");
        // Makes 64 empty layers during drawing and destroys "Tiles_1" before its depth of 100 is
        // reached. None of these layers appears in either expected list.
        for (int i = 0; i < 64; ++i) gml::layer_create(0);
        gml::layer_destroy("Tiles_1");
    });
    b.roomDef(0).layers.push_back(layerDef(LayerKind::Background, "Hidden", 300, 0));
    // "Hidden" at depth 300 would come between Back and Front, but an invisible layer is not
    // drawn.
    b.roomDef(0).layers.back().visible = false;
    b.roomDef(0).layers.push_back(layerDef(LayerKind::Background, "Fore", 0, 0));
    b.place(0, front, 0, 0);
    b.place(0, maker, 0, 0);
    Runtime& rt = start();
    Recorder recorder;
    rt.setDrawSink(&recorder);
    rt.frame();
    // Depths: Maker 2000, Back 1000, Front 500, (Tiles_1 100, destroyed), Fore 0 before the
    // blocks at 0 (layers first at equal depth). The instance layer has nothing of its own.
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"Maker", "layer Back", "Front", "layer Fore",
                                                 "Block", "Block"}));

    g_drawn.clear();
    // Now Maker 2000, Fore 1500, Back 1000, the blocks following "Instances" to 750, then Front
    // 500. Front keeps the depth it set itself, and the destroyed "Tiles_1" stays gone.
    gml::layer_depth("Fore", 1500);
    gml::layer_depth("Instances", 750);
    rt.frame();
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"Maker", "layer Fore", "layer Back", "Block",
                                                 "Block", "Front"}));
}

// ---------------------------------------------------------------- pictures

runner::SpriteData flatSprite(int w, int h, int frames, int xorigin = 0, int yorigin = 0) {
    // Every byte is 255, with w × h × frames × 4 bytes. For example, 8 × 8 × 2 frames gives 512
    // bytes.
    runner::SpriteData s{w, h, xorigin, yorigin, frames, {}};
    s.rgba.assign(static_cast<std::size_t>(w * h * frames * 4), 255);
    return s;
}

// Draws on a headless 32 × 16 surface through a view spanning x 10-30 and y 0-10 of a 64 × 32
// room. The recorder logs each draw call for the tests to inspect.
class LayerPictures : public ::testing::Test {
  protected:
    LayerPictures() {
        gfx.addSprite(flatSprite(8, 8, 2, 4, 4));  // 0: a background with a centred origin
        // Tileset 0 is drawn with this sprite; the tile map test shows the first call using it.
        canvas.firstTilesetSprite = gfx.addSprite(flatSprite(4, 4, 3));  // tileset 0: 3 tiles
        // The canvas reads origins from this sprite info, which is set to match sprite 0's centred
        // origin of (4, 4).
        sprites[0].originX = sprites[0].originY = 4;
        canvas.sprites = &sprites;
        canvas.viewX = 10;
        canvas.viewY = 0;
        canvas.viewW = 20;
        canvas.viewH = 10;
        canvas.roomWidth = 64;
        canvas.roomHeight = 32;
        gfx.recorder().setEnabled(true);
    }
    // A layer offset by (x, y) that holds one background element.
    runner::Layer backgroundLayer(const runner::BackgroundDef& b, double x = 0, double y = 0) {
        runner::Layer l;
        l.x = x;
        l.y = y;
        l.elements.push_back(runner::LayerElement::of(b));
        return l;
    }
    // The drawing points of the recorded calls.
    std::vector<std::pair<double, double>> points() {
        // Only the draw positions, in call order, so a case can be compared as a list of points.
        std::vector<std::pair<double, double>> out;
        for (const runner::DrawCall& c : gfx.recorder().calls()) out.emplace_back(c.x, c.y);
        return out;
    }

    runner::Graphics gfx{
        runner::GraphicsConfig{.headless = true, .surfaceWidth = 32, .surfaceHeight = 16}};
    std::vector<runner::SpriteInfo> sprites = std::vector<runner::SpriteInfo>(1);
    runner::LayerCanvas canvas;
};

TEST_F(LayerPictures, BackgroundsPlaceTheirCornerAndTileAcrossTheView) {
    struct Case {
        const char* what;
        bool htiled, vtiled;
        double xscale;
        std::vector<std::pair<double, double>> points;
    };
    // The layer stands at (3, 2); the view spans x 10-30, y 0-10. Each copy is drawn at its
    // origin, 4 px (scaled) right of and below its top-left corner.
    const Case cases[] = {
        {"once", false, false, 1, {{7, 6}}},
        {"across", true, false, 1, {{7, 6}, {15, 6}, {23, 6}, {31, 6}}},
        {"both",
         true,
         true,
         1,
         {{7, -2}, {15, -2}, {23, -2}, {31, -2}, {7, 6}, {15, 6}, {23, 6}, {31, 6}}},
        {"doubled", true, false, 2, {{11, 6}, {27, 6}}},
        {"mirrored", true, false, -2, {{11, 6}, {27, 6}}},
        {"too small to tile", true, false, 1e-5, {}},
    };
    // The recorder is cleared per case. Traced: the 8 px sprite's corner sits at the layer's (3,
    // 2), so the origin point is (7, 6). Tiling across repeats every 8 px from x 7 to 31 to cover
    // the view. At scale 2 the step is 16 and the origin sits 8 px in, giving 11 and 27.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx.recorder().clear();
        runner::BackgroundDef b;
        b.sprite = 0;
        b.htiled = c.htiled;
        b.vtiled = c.vtiled;
        b.xscale = c.xscale;
        // Frame, alpha and blend are passed unchanged to every tiled copy, as the loop below
        // checks.
        b.index = 1;
        b.alpha = 0.5;
        b.blend = runner::c_red;
        runner::drawLayerPictures(gfx, backgroundLayer(b, 3, 2), canvas);
        EXPECT_EQ(points(), c.points);
        for (const runner::DrawCall& call : gfx.recorder().calls()) {
            EXPECT_EQ(call.frame, 1);
            EXPECT_EQ(call.alpha, 0.5);
            EXPECT_EQ(call.colour, runner::c_red);
            EXPECT_EQ(call.xscale, c.xscale);
        }
    }
}

TEST_F(LayerPictures, StretchedHiddenAndPlainColourBackgrounds) {
    runner::BackgroundDef b;
    b.sprite = 0;
    b.stretch = true;
    runner::drawLayerPictures(gfx, backgroundLayer(b), canvas);
    ASSERT_EQ(gfx.recorder().calls().size(), 1u);
    // Stretching scales the 8 × 8 sprite to the room's full size, not the view's.
    EXPECT_EQ(gfx.recorder().calls()[0].xscale, 8);  // 64 / 8
    EXPECT_EQ(gfx.recorder().calls()[0].yscale, 4);  // 32 / 8

    gfx.recorder().clear();
    b.visible = false;
    // An invisible background and an unknown sprite both draw nothing.
    runner::drawLayerPictures(gfx, backgroundLayer(b), canvas);
    b.visible = true;
    b.sprite = 99;  // no such sprite
    runner::drawLayerPictures(gfx, backgroundLayer(b), canvas);
    EXPECT_TRUE(gfx.recorder().calls().empty());

    // No sprite: the view filled with the colour; the draw state is left as it was.
    gfx.draw_set_colour(runner::c_blue);
    // With no sprite, one rectangle fills the view from (10, 0) to (30, 10) in the blend colour
    // and alpha. Afterwards the draw colour and alpha are back to what they were.
    b.sprite = -1;
    b.blend = runner::c_green;
    b.alpha = 0.25;
    runner::drawLayerPictures(gfx, backgroundLayer(b), canvas);
    ASSERT_EQ(gfx.recorder().calls().size(), 1u);
    const runner::DrawCall& fill = gfx.recorder().calls()[0];
    EXPECT_EQ(fill.kind, runner::DrawKind::Rectangle);
    EXPECT_EQ(std::make_pair(fill.x, fill.y), std::make_pair(10.0, 0.0));
    EXPECT_EQ(std::make_pair(fill.x2, fill.y2), std::make_pair(30.0, 10.0));
    EXPECT_EQ(fill.colour, runner::c_green);
    EXPECT_EQ(fill.alpha, 0.25);
    EXPECT_EQ(gfx.state().colour, runner::c_blue);
    EXPECT_EQ(gfx.state().alpha, 1);
}

TEST_F(LayerPictures, TileMapsDrawTheirTilesInView) {
    runner::TilemapDef map;
    map.tileset = 0;
    map.columns = 10;
    map.rows = 2;
    // Tile 0 is empty, tile 7 does not exist in a 3-tile set.
    map.tiles = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2,  //
                 0, 0, 7, 0, 0, 0, 0, 0, 2, 0};
    runner::Layer layer;
    layer.x = 2;
    layer.elements.push_back(runner::LayerElement::of(map));
    // Column c is drawn at x = 2 + 4c, and the tile value picks the frame: column 2 holds tile 1
    // and is drawn with frame 1. Row 1 draws nothing, because its one tile in view is 7 and its
    // non-zero column 8 lies at x 34.
    runner::drawLayerPictures(gfx, layer, canvas);
    // The view (x 10-30, y 0-10) shows columns 2-7 of row 0 and nothing of row 1 but column 8
    // lies beyond it.
    std::vector<std::pair<double, double>> expected;
    for (int col = 2; col <= 7; ++col) expected.emplace_back(2 + 4 * col, 0);
    EXPECT_EQ(points(), expected);
    EXPECT_EQ(gfx.recorder().calls()[0].sprite, canvas.firstTilesetSprite);
    EXPECT_EQ(gfx.recorder().calls()[0].frame, 1);
    EXPECT_EQ(gfx.recorder().calls()[0].alpha, 1);

    // An unknown tileset, or none, draws nothing.
    gfx.recorder().clear();
    // Only tileset 0 exists here, so both -1 and 1 draw nothing.
    for (int tileset : {-1, 1}) {
        layer.elements[0].tilemap.tileset = tileset;
        runner::drawLayerPictures(gfx, layer, canvas);
    }
    EXPECT_TRUE(gfx.recorder().calls().empty());
}

TEST_F(LayerPictures, TilesLandOnTheirCells) {
    // A tileset of three 4 x 4 tiles: clear, red, green.
    runner::SpriteData set{4, 4, 0, 0, 3, {}};
    // Each tile is 16 pixels of one colour, so the pixel data holds the three tiles one after
    // another.
    for (const std::array<std::uint8_t, 4> rgba :
         {std::array<std::uint8_t, 4>{0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 255}}) {
        for (int i = 0; i < 16; ++i) set.rgba.insert(set.rgba.end(), rgba.begin(), rgba.end());
    }
    canvas.firstTilesetSprite = gfx.addSprite(set);
    runner::TilemapDef map;
    map.tileset = 0;
    map.columns = 3;
    map.rows = 1;
    map.tiles = {1, 0, 2};
    runner::Layer layer;
    layer.x = 14;
    layer.y = 3;
    layer.elements.push_back(runner::LayerElement::of(map));
    gfx.beginFrame(canvas.viewX, canvas.viewY);  // room (10, 0) is the surface's top-left
    runner::drawLayerPictures(gfx, layer, canvas);
    // Tile 1 covers room x 14-18, which is surface x 4-8. The empty cell is clear and reads black
    // at x 8, and tile 2 covers surface x 12-16. Row 2 lies above the layer's y of 3.
    const runner::Image img = gfx.readPixels();
    EXPECT_EQ(img.colourAt(4, 3), runner::c_red);
    EXPECT_EQ(img.colourAt(7, 6), runner::c_red);
    EXPECT_EQ(img.colourAt(8, 3), runner::c_black);
    EXPECT_EQ(img.colourAt(12, 3), runner::c_lime);
    EXPECT_EQ(img.colourAt(15, 6), runner::c_lime);
    EXPECT_EQ(img.colourAt(16, 3), runner::c_black);
    EXPECT_EQ(img.colourAt(12, 2), runner::c_black);
}

}  // namespace
