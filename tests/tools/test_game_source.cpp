/*
 * Tests the packer's readers for object tables and room sources. parseObjects turns one numbered
 * line per object into an ObjectTable. bindEvents then points those objects at event scripts by
 * each script's position in the list it is given. parseRoom builds a RoomDef from a room's text,
 * the asset names and the game's creation-code names. The error tests compare whole messages, each
 * naming the file and the 1-based line.
 */
#include <gtest/gtest.h>

#include "tools/content/game_source.h"

namespace {

using content::SourceError;

// Name tables the parsers look names up in: objects oSolid 0, oPlr 1 and oLift 2, and the sprite
// sWall 0.
content::AssetNames names() {
    content::AssetNames n;
    n.objects = {{"oSolid", 0}, {"oPlr", 1}, {"oLift", 2}};
    n.sprites = {{"sWall", 0}};
    return n;
}

TEST(ObjectSource, ReadsParentsFlagsAndBindsEvents) {
    const char* text =
        "# objects\n"
        "wall-object oSolid\n"
        "0 oSolid sprite=sWall\n"
        "1 oCrate parent=oCrate_pos wall   # parents may come later\n"
        "2 oCrate_pos persistent invisible\n";
    content::ObjectTable t = content::parseObjects(text, "objects.txt", names());
    ASSERT_EQ(t.objects.size(), 3u);
    EXPECT_EQ(t.objects[0].sprite, 0);
    // A parent named on a later line still resolves, to its index in the file (oCrate_pos is 2).
    EXPECT_EQ(t.objects[1].parent, 2);
    EXPECT_TRUE(t.objects[1].countsAsWall);
    EXPECT_TRUE(t.objects[2].persistent);
    EXPECT_FALSE(t.objects[2].visible);
    // The 'wall-object' line sets wallObject to the index of oSolid, 0.
    EXPECT_EQ(t.wallObject, 0);

    content::bindEvents(
        t, {"gml_Script_x", "gml_Object_oCrate_pos_Step_0", "gml_Object_oSolid_Other_4"});
    // Handlers are positions in the script list: the Step script is entry 1, and 'Other_4' is
    // bound as RoomStart, entry 2.
    EXPECT_EQ(t.objects[2].handler(runner::EventKind::Step), 1);
    EXPECT_EQ(t.objects[0].handler(runner::EventKind::RoomStart), 2);
    // An object missing from the table and an event kind with no meaning ('Jump') both throw.
    EXPECT_THROW(content::bindEvents(t, {"gml_Object_oNone_Step_0"}), SourceError);
    EXPECT_THROW(content::bindEvents(t, {"gml_Object_oSolid_Jump_0"}), SourceError);
}

TEST(ObjectSource, ErrorsNameFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The cycle is reported on the line of oA, the first object that reaches it.
    const Case cases[] = {
        {"1 oA", "o.txt:1: object index 1 out of order (expected 0)"},
        {"0 oA\n0 oB", "o.txt:2: object index 0 out of order (expected 1)"},
        {"0 oA sprite=sNone", "o.txt:1: unknown sprite 'sNone'"},
        {"0 oA shiny", "o.txt:1: unknown object setting 'shiny'"},
        {"0 oA parent=oB", "o.txt:1: unknown object 'oB'"},
        {"0 oA parent=oB\n1 oB parent=oA", "o.txt:1: the parents of oA form a cycle"},
        {"0 oA\n1 oA", "o.txt:2: object oA is named twice"},
    };
    for (const Case& c : cases) {
        try {
            content::parseObjects(c.text, "o.txt", names());
            // Reached only when parsing did not throw.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SourceError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(RoomSource, GridLegendInstancesAndCodes) {
    const char* text =
        "room level11\n"
        "index 13\n"
        "size 320 180\n"
        "layer Instances instances depth=0\n"
        "layer Back background depth=1000 sprite=sWall htiled\n"
        "legend\n"
        "  # oSolid\n"
        "  P oPlr   # the player\n"
        "grid\n"
        "#..#\n"
        ".P..\n"
        "end\n"
        "instance oLift 32 48 code=0 xscale=-1 layer=Instances\n"
        "instance oLift 64 48 code=level17_0\n";
    const std::vector<std::string> codes = {
        "gml_Room_level11_Create", "gml_RoomCC_level11_0_Create", "gml_RoomCC_level17_0_Create"};
    const content::RoomSource src = content::parseRoom(text, "r.room", names(), codes);
    const runner::RoomDef& r = src.room;
    EXPECT_FALSE(src.placeholder);
    EXPECT_EQ(r.index, 13);
    // 0 is the position of gml_Room_level11_Create in the code list.
    EXPECT_EQ(r.creationCode, 0);
    // Grid cells come first in reading order, 16 pixels a cell: '#' at (0,0) and (48,0), then 'P'
    // at (16,16). The two instance lines follow as entries 3 and 4.
    ASSERT_EQ(r.instances.size(), 5u);
    EXPECT_EQ(r.instances[0].object, 0);
    EXPECT_EQ(r.instances[1].x, 48);
    EXPECT_EQ(r.instances[2].object, 1);
    EXPECT_EQ(r.instances[2].x, 16);
    EXPECT_EQ(r.instances[2].y, 16);
    // 'code=0' expands with this room's name to gml_RoomCC_level11_0_Create, position 1.
    EXPECT_EQ(r.instances[3].creationCode, 1);
    EXPECT_EQ(r.instances[3].xscale, -1);
    EXPECT_EQ(r.instances[4].creationCode, 2);  // another room's code, named in full
    // layers[1] is the Back layer, whose sprite=sWall resolves to sprite 0.
    EXPECT_EQ(r.layers[1].background.sprite, 0);
    EXPECT_TRUE(r.layers[1].background.htiled);
}

TEST(RoomSource, ErrorsNameFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"room a\nindex 3\nlegend\n  X oNone\n", "r:4: unknown object 'oNone'"},
        {"room a\nindex 3\nlegend\n  # oSolid\ngrid\n#?\nend\n",
         "r:6: character '?' is not in the legend"},
        {"room a\nindex 3\ngrid\n", "r:0: a grid without its closing 'end'"},
        {"room a\nindex 3\ninstance oPlr 1\n", "r:3: instance takes an object, x and y"},
        {"room a\nindex 3\ninstance oPlr 1 2 code=0\n",
         "r:3: the game has no creation code gml_RoomCC_a_0_Create"},
        {"room a\nindex 3\ninstance oPlr 1 2 code=b_1\n",
         "r:3: the game has no creation code gml_RoomCC_b_1_Create"},
        {"room a\nindex x\n", "r:2: expected a number, found 'x'"},
        {"index 3\n", "r:1: a room needs a name and an index"},
        {"room a\nindex 3\nsize 0 10\n", "r:3: a room needs a size"},
        {"room a\nindex 3\nbogus\n", "r:3: unknown line 'bogus'"},
        {"room a\nindex 3\ninstance oPlr 1 2 layer=Nope\n", "r:3: unknown layer 'Nope'"},
    };
    for (const Case& c : cases) {
        try {
            // With an empty code list, any 'code=' setting fails.
            content::parseRoom(c.text, "r", names(), {});
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SourceError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

}  // namespace
