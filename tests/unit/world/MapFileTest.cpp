// Reading a map file into a built map: the whole of a small cave compared with its golden dump, the
// name rules, the box formula, and every kind of bad file.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "MapFixture.h"
#include "game/c_SeedList.h"

namespace {

// A 5 x 4 cave with one of everything the file can hold.
const char* const kCave = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
 <resources><sounds><s name="sound_drip" path="snd/drip.ogg" NoCache="1"/></sounds></resources>
 <MapInfo id="150" Type="Cave" VolumeDay="60" VolumeNight="40" MusicDay="music_3" MusicNight="music_4"
          LightRespawnMap="mainmap" LightRespawnX="12" LightRespawnY="9" ColorR="10" ColorG="10" ColorB="20" Past="0">
  <fish id="300" chance="40" WaterType="1"/><fish id="301"/>
  <ExpLocation PosX="3" PosY="2" Size="1" Level="2"/><CoinLocation PosX="1" PosY="1" Size="2"/>
  <Sound name="sound_drip" Type="Water" topleftX="0" topleftY="0" bottomrightX="5" bottomrightY="4" timer="8" Volume="50"/>
  <MusicDay name="music_cave" Type="Water" topleftX="1" topleftY="1" bottomrightX="3" bottomrightY="2" Volume="70"/>
  <MinimapCrop T="1" R="2" B="3" L="4" Icon="minimap_cave"/>
 </MapInfo>
 <tiles sizeX="5" sizeY="4">
  <tile name="tile_1" x="0" y="0" block="1"/><tile name="tile_1" x="1" y="0" block="1" nocrosssouth=""/>
  <tile name="tile_5" x="2" y="0" MustKeepVisible=""/><tile name="tile_1" x="3" y="0" block="1"/>
  <tile name="tile_1" x="4" y="0" block="1"/>
  <tile name="tile_6" x="0" y="1" AcceptCondition="801"/><tile name="tile_2" x="1" y="1" Sleep=""/>
  <tile name="tile_3" x="2" y="1" nocrosseast="1" bbL="4" bbR="4" bbT="8"/>
  <tile name="tile_7" x="3" y="1" WorkbenchTool="2"/><tile name="tile_8" x="4" y="1"/>
  <tile name="tile_9" x="0" y="2" DoT="3" DoTAnimation="2"/><tile name="tile_10" x="1" y="2" DoT="4"/>
  <tile name="tile_11" x="2" y="2" seed="3"/><tile name="tile_4" x="3" y="2" block="2" nomonster="1"/>
  <tile name="water" x="4" y="2" block="3"/>
  <tile name="tile_12" x="0" y="3"/><tile name="tile_12" x="1" y="3" nocrosswest="" nocrossnorth=""/>
  <tile name="tile_12" x="2" y="3"/><tile name="tile_12" x="3" y="3"/><tile name="tile_12" x="4" y="3"/>
 </tiles>
 <layer2><tile name="tile_900" posX="2" posY="0" fulltop=""/><tile name="tile_901" posX="3" posY="3" MustKeepVisible=""/></layer2>
 <conditions>
  <tile name="tile_1460" posX="1" posY="2" condition="800"/>
  <tile name="tile_77" posX="2" posY="2" condition="801" condition="802"/>
  <tile name="tile_78" posX="3" posY="1" condition="803" object="115" removecondition="804" GiveItem="150" Amount="5"
        Explosion="" ExplosionType="2" Sound="sound_door" spell="4" Button="" StepOver="" block="1" Sleep="" nomonster="1"
        AcceptCondition="805" WorkbenchTool="1" bbL="8"/>
  <tile name="tile_79" posX="4" posY="1" condition="806" layer2="" fulltop="" MustKeepVisible="" DoT="2" DoTAnimation="1"/>
 </conditions>
 <transitions>
  <transition x="0" y="3" name="mainmap" leadToX="12" leadToY="10" RequirementLevel="3" MapInfo="sign_cave" TowardCave=""
              TowardUpperLevel="" condition="807" Height="4" AmountInfo="2"/>
  <transition x="4" y="3" name="mainmap" leadToX="1" leadToY="2"/>
 </transitions>
 <NPCs><NPC x="4" y="1" id="0" DayOnly="1" Condition="808"/><NPC x="1" y="1" id="1" NightOnly="" DayOnly="" DontShowBubble=""
       NotCondition="809"/></NPCs>
</root>
)";

// Joins the names of the flags that are set with commas, in the fixed order of the calls below,
// and gives "-" when none is set, so the field is never blank in a dump line. Adding, renaming or
// reordering a name changes the text that the golden file is compared with.
std::string flags(const c_Tile* t) {
    std::string f;
    // Captures f by reference, since each call extends the same string. The comma goes in front of
    // a name only when f already holds one, so there is no leading or trailing comma.
    auto add = [&f](bool on, const char* name) {
        if (on) f += std::string(f.empty() ? "" : ",") + name;
    };
    add(t->Sleep, "Sleep");
    add(t->nomonster, "nomonster");
    add(t->DoT, "DoT");
    add(t->MustKeepVisible, "MustKeepVisible");
    add(t->m_IsTransition, "exit");
    add(t->TowardCave, "TowardCave");
    add(t->m_OnLayer2, "layer2");
    add(t->DontShowBubble, "DontShowBubble");
    add(t->NightOnly, "NightOnly");
    add(t->DayOnly, "DayOnly");
    add(t->m_HasCustomBox, "box");
    return f.empty() ? "-" : f;
}

// Gives one character for each direction from 0 to 3, in the order north, east, south, west: its
// letter where the tile has a wall and a dash where it is open. A tile closed only to the south
// reads "--S-", so the text is always four characters wide.
std::string walls(const c_Tile* t) {
    std::string w;
    for (int d = 0; d < 4; ++d) w += t->Wall(d) ? "NESW"[d] : '-';
    return w;
}

// Formats the origin and then the size. %g prints whole values without a decimal point, so a 64
// pixel box round the centre reads "-32,-32,64,64".
std::string box(const vx::Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "%g,%g,%g,%g", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return b;
}

// Returns an empty string for a tile without special info. Otherwise the text starts with a space,
// so that tileLine can append it without testing for it.
std::string special(const c_Tile* t) {
    const c_TileSpecialInfo* i = t->m_SpecialInfo;
    if (!i) return "";
    std::ostringstream o;
    o << " info[accept=" << i->AcceptCondition << " bench=" << int(i->WorkbenchTool) << " dot=" << i->m_DotDamage;
    // The animation is named only when the tile has one. "(hidden)" is added only if the sprite
    // exists and is invisible, so a missing sprite and a visible one print alike.
    if (!i->m_DotAnimationName.empty())
        o << " dotanim=" << i->m_DotAnimationName << (i->m_DotSprite && !i->m_DotSprite->isVisible() ? "(hidden)" : "");
    if (i->m_Seed) o << " seed=" << i->m_Seed->m_Id << (i->m_PourSprite ? "+pour" : "");
    o << "]";
    return o.str();
}

// Like special, gives nothing for a tile without condition data and starts with its own space.
// Several conditions are joined in stored order, so 801 and 802 read "cond[801,802 object=...".
std::string conditionData(const c_Tile* t) {
    const s_ConditionData* d = t->m_ConditionData;
    if (!d) return "";
    std::ostringstream o;
    o << " cond[";
    for (size_t i = 0; i < d->m_Conditions.size(); ++i) o << (i ? "," : "") << d->m_Conditions[i];
    // Item and amount are printed as one pair, so item 150 with amount 5 reads "give=150x5". The
    // int casts make a field of a character type print as a number and not as a raw character.
    o << " object=" << d->object << " remove=" << d->removecondition << " give=" << d->GiveItem << "x" << d->Amount
      << " spell=" << int(d->spell) << " explosion=" << int(d->ExplosionType) << (d->Button ? " Button" : "")
      << (d->StepOver ? " StepOver" : "") << (d->Sound.empty() ? "" : " sound=" + d->Sound) << "]";
    return o.str();
}

// A node keeps the top-down position it was given until it is attached.
float topDownY(const vx::Node* n) { return n->getParent() ? n->getPositionY() : n->getPosition().y; }

// Describes one tile on one line, for grid cells, layer-2 tiles and condition tiles alike. The
// block value is printed beside m_FileBlock because the two can differ: an NPC makes its cell
// solid while the value from the file stays as it was. Empty names print as "-", so each field
// keeps some text.
std::string tileLine(const c_Map* m, const c_Tile* t) {
    std::ostringstream o;
    o << "(" << int(t->m_PosX) << "," << int(t->m_PosY) << ") node=" << (t->getName().empty() ? "-" : t->getName())
      << " number=" << t->m_TileNumber << " image=" << (t->m_ImageName.empty() ? "-" : t->m_ImageName)
      << " block=" << int(t->block) << "/" << int(t->m_FileBlock) << " walls=" << walls(t) << " flags=" << flags(t)
      << " box=" << box(t->m_BoundingBox) << " z=" << t->getGlobalZOrder() << " pos=" << t->getPosition().x << ","
      << topDownY(t) << " scale=" << t->getScale();
    // The parent is compared with the map's two layers to show where the tile hangs. A tile
    // without a parent, or under some other node, gets neither mark.
    if (t->getParent() == m->m_TileLayer) o << " attached";
    if (t->getParent() == m->m_SecondLayer) o << " attached2";
    o << special(t) << conditionData(t);
    return o.str();
}

// Turns the whole built map into text, section by section in a fixed order and each list in its
// stored order. A change in the order of a list therefore shows up as a difference from the golden
// file, just as a changed value does.
std::string dump(const c_Map* m) {
    std::ostringstream o;
    o << "map " << m->getName() << " id=" << m->id << " type=" << m->Type << " size=" << m->sizeX << "x" << m->sizeY
      << " past=" << m->Past << "\n";
    o << "music day=" << m->MusicDay << "@" << m->VolumeDay << " night=" << m->MusicNight << "@" << m->VolumeNight
      << " respawn=" << m->LightRespawnMap << " (" << m->LightRespawnX << "," << m->LightRespawnY << ")"
      << " colour=" << m->ColorR << "," << m->ColorG << "," << m->ColorB << "\n";
    o << "crop " << m->m_HasMinimapCrop << " T=" << m->T << " R=" << m->R << " B=" << m->B << " L=" << m->L
      << " icon=" << m->Icon << "\n";
    // The three fish lists are read with one index, so the map must add to all of them for each
    // fish, also for one such as 301 in kCave that gives neither a chance nor a water type.
    for (size_t i = 0; i < m->m_FishIds.size(); ++i)
        o << "fish " << m->m_FishIds[i] << " chance=" << m->m_FishChances[i] << " water=" << m->m_FishWaterTypes[i]
          << "\n";
    for (const s_MapLocation& l : m->ExpLocation)
        o << "exp level=" << l.Level << " at " << l.PosX << "," << l.PosY << " size=" << l.Size << "\n";
    for (const s_MapLocation& l : m->CoinLocation)
        o << "coin level=" << l.Level << " at " << l.PosX << "," << l.PosY << " size=" << l.Size << "\n";
    for (const s_RandomSound& s : m->m_RandomSounds)
        o << "sound " << s.name << " timer=" << s.timer << " rect=" << s.x << "," << s.y << "," << s.width << ","
          << s.height << " volume=" << int(s.Volume) << " ground=" << int(s.groundType) << "\n";
    for (const s_MainMapMusic& s : m->m_MainMapMusic)
        o << "zone " << s.name << " rect=" << s.x << "," << s.y << "," << s.width << "," << s.height
          << " volume=" << s.Volume << " ground=" << int(s.groundType) << "\n";
    // Walks the slots row by row, so a 5 x 4 map gives 20 lines. The place of a line shows the
    // slot, while the coordinates that tileLine prints are the tile's own m_PosX and m_PosY, which
    // differ from the slot when a file lists its cells out of order.
    for (int r = 0; r < m->sizeY; ++r)
        for (int c = 0; c < m->sizeX; ++c) o << "cell " << tileLine(m, m->TileAt(c, r)) << "\n";
    // layer2 can hold null entries for cells without a second tile, and these print nothing.
    for (const c_Tile* t : m->layer2)
        if (t) o << "layer2 " << tileLine(m, t) << "\n";
    for (const c_Tile* t : m->m_ConditionTiles) o << "condition " << tileLine(m, t) << "\n";
    // Exits are found by scanning the grid tiles for m_IsTransition. The loop reads the special
    // info without a null test, so it relies on each exit tile having one.
    for (const c_Tile* t : m->tiles) {
        if (!t->m_IsTransition) continue;
        const c_TileSpecialInfo* i = t->m_SpecialInfo;
        o << "exit (" << int(t->m_PosX) << "," << int(t->m_PosY) << ") -> " << t->m_TransitionTarget << " at "
          << int(i->leadToX) << "," << int(i->leadToY) << " condition=" << i->condition
          << " level=" << int(i->RequirementLevel) << " height=" << int(i->Height);
        // The badge and the sign are optional sprites, so each is printed only where it exists. An
        // exit without them just has a shorter line.
        if (i->m_RequirementBadge)
            o << " badge=" << i->m_RequirementBadge->m_ImageName << (i->m_RequirementBadge->isVisible() ? "" : "(hidden)")
              << "@" << i->m_RequirementBadge->getPositionX() << "," << i->m_RequirementBadge->getPositionY();
        if (i->m_MapInfoSprite)
            o << " sign=" << i->m_MapInfoSprite->m_ImageName << "@" << i->m_MapInfoSprite->getPositionX() << ","
              << i->m_MapInfoSprite->getPositionY();
        o << "\n";
    }
    // Each listed tile must have its special info, its NPC and both sprites, since none of them is
    // tested here. The position and z order of the bottom and top sprites are printed separately,
    // so a swapped or misplaced half shows up.
    for (const c_Tile* t : m->m_NPCTiles) {
        const c_TileSpecialInfo* i = t->m_SpecialInfo;
        o << "npc (" << int(t->m_PosX) << "," << int(t->m_PosY) << ") id=" << i->m_NPC->id << " block=" << int(t->block)
          << " bottom=" << i->m_NPCSprite->m_ImageName << "@" << i->m_NPCSprite->getPositionX() << ","
          << i->m_NPCSprite->getPositionY() << " z=" << i->m_NPCSprite->getGlobalZOrder()
          << " top=" << i->m_NPCSpriteTop->m_ImageName << "@" << i->m_NPCSpriteTop->getPositionX() << ","
          << i->m_NPCSpriteTop->getPositionY() << " z=" << i->m_NPCSpriteTop->getGlobalZOrder()
          << " flags=" << flags(t) << " require=" << i->m_NPCRequireCondition
          << " notcondition=" << i->m_NPCMustNotHaveCondition << "\n";
    }
    return o.str();
}

}  // namespace

TEST_F(MapTest, SmallCaveMatchesItsGoldenDump) {
    // The cave's exits and its light respawn point name mainmap. It must exist before the load, or
    // an exit would be reported as naming no shipped map and the check for an empty BadMapData
    // would fail.
    writeMap("mainmap", grid(2, 2));
    writeMap("cave", kCave);
    // NPC ids are indexes into the game's list in the order of these calls, so the smith is id 0
    // and the miner id 1, as used in kCave.
    addNPC("npc_smith");
    addNPC("npc_miner");
    // tile_11 of the cave asks for seed 3, so a seed list with that id has to be there before the
    // map is built.
    game->m_Seeds.push_back(new c_SeedList(3));
    game->m_CurrentMap = nullptr;
    bool ok = false;
    c_Map* m = load("cave", &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(m->IsBuilt());
    expectDefinedGrid(m);
    const std::string text = dump(m);

    const std::string golden = std::string(VANTOR_TEST_DATA_DIR) + "/world/cave.golden";
    // With VANTOR_UPDATE_GOLDEN set, the present dump replaces the golden file before it is read
    // back, so the comparison below then passes for any text. The temporary stream is destroyed at
    // the end of the statement, which flushes and closes the file before it is opened for reading.
    if (std::getenv("VANTOR_UPDATE_GOLDEN")) std::ofstream(golden) << text;
    std::ifstream in(golden);
    ASSERT_TRUE(in) << golden;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(stats("BadMapData").empty()) << stats("BadMapData").front();

    // The first countdown of a sound zone: rand() % timer + timer / 4.
    ASSERT_EQ(m->m_RandomSounds.size(), 1u);
    // The zone's timer is 8: rand() % 8 gives 0 to 7 and 8 / 4 adds 2, so the countdown lies
    // between 2 and 9.
    EXPECT_GE(m->m_RandomSounds[0].countdown, 2);
    EXPECT_LT(m->m_RandomSounds[0].countdown, 10);
    // The map's own tutorial triggers and music, in that order.
    EXPECT_EQ(calls, (std::vector<std::string>{"tutorial 6 0 cave", "tutorial 17 0 -", "SetAmbient"}));
}

// In these rows a name with an underscore as its fifth character loses its first five characters
// to give the image, so tree_big gives "big", while water_12, with the underscore one place later,
// stays whole. The number is made of the digits that follow "tile_" and stops at the first other
// character: 12a gives 12. The node always keeps the full name.
TEST_F(MapTest, TileNamesGiveNodeNumberAndImage) {
    struct Row {
        const char* name;
        const char* image;
        int number;
    };
    const Row rows[] = {
        {"tile_123", "123", 123}, {"x12", "x12", 0},   {"tree_big", "big", 0}, {"tile_", "", 0},
        {"t", "t", 0},            {"water_12", "water_12", 0}, {"tile_12a", "12a", 12},
    };
    for (const Row& r : rows) {
        const s_TileName n = c_MapFile::SplitName(r.name);
        EXPECT_STREQ(n.node, r.name);
        EXPECT_STREQ(n.image, r.image) << r.name;
        EXPECT_EQ(n.number, r.number) << r.name;
        // A tile made directly from the name must agree with SplitName, so that the two ways of
        // reading a name can't drift apart.
        c_Tile t(r.name, nullptr);
        EXPECT_EQ(t.m_TileNumber, r.number) << r.name;
        EXPECT_EQ(t.getName(), r.name);
    }
    // A null name is allowed and gives an empty image and number 0.
    const s_TileName none = c_MapFile::SplitName(nullptr);
    EXPECT_STREQ(none.image, "");
    EXPECT_EQ(none.number, 0);
}

// The expected boxes follow from scale = T * S / 32. The box is centred on the tile with side T *
// S, and each inset is multiplied by the scale. For T 96, S 1 and insets 3, 5, 0, 7 the scale is
// 3: x is -48 + 9 = -39, y stays -48, the width is 96 - 24 = 72 and the height 96 - 21 = 75. Only
// the left and top insets move the origin.
TEST_F(MapTest, CollisionBoxFollowsTileSizeScaleAndInsets) {
    struct Row {
        // The four insets stand in the order left, right, top, bottom, and are written to the tile
        // as bbL, bbR, bbT and bbB.
        int T, S, l, r, t, b;
        vx::Rect expected;
    };
    const Row rows[] = {
        {64, 1, 0, 0, 0, 0, {-32, -32, 64, 64}},     {64, 2, 0, 0, 0, 0, {-64, -64, 128, 128}},
        {96, 1, 0, 0, 0, 0, {-48, -48, 96, 96}},     {96, 3, 0, 0, 0, 0, {-144, -144, 288, 288}},
        {64, 1, 4, 4, 8, 0, {-24, -16, 48, 48}},     {64, 2, 4, 4, 8, 0, {-48, -32, 96, 96}},
        {96, 1, 3, 5, 0, 7, {-39, -48, 72, 75}},     {96, 3, 16, 0, 0, 16, {0, -144, 144, 144}},
        {64, 3, 1, 0, 1, 0, {-90, -90, 186, 186}},
    };
    for (const Row& r : rows) {
        // Both globals have to be set before the build, because the box and the scale are worked
        // out from them while the map is built.
        g_TileSize = r.T;
        g_GlobalScalingGame = r.S;
        const std::string tile = "<tile name=\"tile_1\" bbL=\"" + std::to_string(r.l) + "\" bbR=\"" +
                                 std::to_string(r.r) + "\" bbT=\"" + std::to_string(r.t) + "\" bbB=\"" +
                                 std::to_string(r.b) + "\"/>";
        c_Map* m = build("<root><tiles sizeX=\"1\" sizeY=\"1\">" + tile + "</tiles></root>");
        const vx::Rect got = m->TileAt(0, 0)->m_BoundingBox;
        EXPECT_EQ(got, r.expected) << "T " << r.T << " S " << r.S << " insets " << r.l << r.r << r.t << r.b << ": "
                                   << box(got);
        // Holds for the rows with four zero insets too: the attributes are present in the file,
        // even though the box equals the full tile.
        EXPECT_TRUE(m->TileAt(0, 0)->m_HasCustomBox);
        // The integer division is exact, since both tile sizes are multiples of 32: 64 * 1 / 32 is
        // 2 and 96 * 3 / 32 is 9.
        EXPECT_EQ(m->TileAt(0, 0)->getScale(), static_cast<float>(r.T * r.S / 32));
    }
}

TEST_F(MapTest, MapNamesMustBeSafeAndShipped) {
    writeMap("mainmap", grid(1, 1));
    // The length limit is tested on both sides: 49 characters pass and 50 are refused. Both files
    // are written, so the refusal comes from the name and not from a missing file.
    writeMap(std::string(49, 'a'), grid(1, 1));
    writeMap(std::string(50, 'b'), grid(1, 1));
    // A .datac file counts as shipped as well. Its content is no map at all, so the check can only
    // go by the presence of the file.
    std::ofstream(m_dir + "/tolm_scenes/tolm_maps/packed.datac") << "x";
    struct Row {
        std::string name;
        bool safe, shipped;
    };
    // A name can be safe without being shipped, as "absent" and "Map_2_B" show, but no row is
    // shipped without being safe. "../tolm_maps/mainmap" would lead back to a file that exists, so
    // it is the name rule that has to refuse it.
    const Row rows[] = {
        {"mainmap", true, true},           {std::string(49, 'a'), true, true}, {std::string(50, 'b'), false, false},
        {"packed", true, true},            {"absent", true, false},            {"", false, false},
        {"../tolm_maps/mainmap", false, false}, {"main map", false, false},   {"main.map", false, false},
        {"/etc/passwd", false, false},     {"main%smap", false, false},        {"Map_2_B", true, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(c_MapFile::IsSafeMapName(r.name.c_str()), r.safe) << r.name;
        EXPECT_EQ(c_MapFile::IsShippedMap(r.name.c_str()), r.shipped) << r.name;
    }
    EXPECT_FALSE(c_MapFile::IsSafeMapName(nullptr));
    EXPECT_FALSE(c_MapFile::IsShippedMap(nullptr));
}

// Each bad file: no crash; a map that can be built has a grid the rules can trust and says what it
// dropped; one that cannot is refused and has no cells.
TEST_F(MapTest, BadMapFilesAreRefusedOrRepaired) {
    // mainmap and NPC id 0 exist so that the rows using them are wrong in one point only, such as
    // an arrival column of 300 or an NPC outside the grid.
    writeMap("mainmap", grid(1, 1));
    addNPC("npc_a");
    // Two named cells that fill a 2 x 1 grid exactly. In a 2 x 2 grid they leave two cells to be
    // made solid, and in a 1 x 1 grid one of them is too many.
    const std::string two = "<tile name=\"tile_1\" x=\"0\" y=\"0\"/><tile name=\"tile_2\" x=\"1\" y=\"0\"/>";
    struct Row {
        const char* what;
        std::string text;
        bool builds;
        const char* stat;   // statistic name, "" none
        const char* words;  // words the statistic holds
    };
    // The rows without a statistic are accepted silently: no MapInfo, an unknown Type and a sound
    // timer of 0. The timer row matters because a first countdown of rand() % timer would divide
    // by zero. A missing size reads as 0 and is refused like a written one.
    const Row rows[] = {
        {"empty text", "", false, "BadMapFile", "missing or empty"},
        {"no root", "<other/>", false, "BadMapFile", "no root"},
        {"empty root", "<root/>", false, "BadMapFile", "no tiles"},
        {"malformed", "<root><tiles sizeX=\"2\" sizeY=\"1\"><tile name=\"a\"", false, "BadMapFile", ":1:"},
        {"mismatched text", "<root><tiles sizeX=\"1\" sizeY=\"1\"><tile name=\"tile_1\"/></tiles>", false, "BadMapFile",
         "testmap.data"},
        {"zero width", "<root><tiles sizeX=\"0\" sizeY=\"3\"/></root>", false, "BadMapFile", "0 x 3"},
        {"negative height", "<root><tiles sizeX=\"3\" sizeY=\"-2\"/></root>", false, "BadMapFile", "3 x -2"},
        {"too wide", "<root><tiles sizeX=\"257\" sizeY=\"1\"/></root>", false, "BadMapFile", "257 x 1"},
        {"no size", "<root><tiles>" + two + "</tiles></root>", false, "BadMapFile", "0 x 0"},
        {"no MapInfo", "<root><tiles sizeX=\"2\" sizeY=\"1\">" + two + "</tiles></root>", true, "", ""},
        {"unknown Type", grid(2, 1, "", "<MapInfo id=\"3\" Type=\"Desert\"/>"), true, "", ""},
        {"slot outside", "<root><tiles sizeX=\"2\" sizeY=\"1\"><tile name=\"tile_1\" x=\"9\" y=\"0\"/>"
                         "<tile name=\"tile_2\" x=\"1\" y=\"0\"/></tiles></root>",
         true, "BadMapData", "outside the grid or on a taken cell"},
        {"duplicate slot", "<root><tiles sizeX=\"2\" sizeY=\"1\"><tile name=\"tile_1\" x=\"0\" y=\"0\"/>"
                           "<tile name=\"tile_2\" x=\"0\" y=\"0\"/></tiles></root>",
         true, "BadMapData", "on a taken cell"},
        {"short tiles", "<root><tiles sizeX=\"2\" sizeY=\"2\">" + two + "</tiles></root>", true, "BadMapData",
         "2 cells without a tile, made solid"},
        {"extra tiles", "<root><tiles sizeX=\"1\" sizeY=\"1\">" + two + "</tiles></root>", true, "BadMapData",
         "beyond the grid"},
        {"tile without name", "<root><tiles sizeX=\"2\" sizeY=\"1\"><tile x=\"0\" y=\"0\"/>"
                              "<tile name=\"tile_2\" x=\"1\" y=\"0\"/></tiles></root>",
         true, "BadMapData", "tiles without a name"},
        {"NPC of unknown id", grid(2, 1, "<NPCs><NPC x=\"1\" y=\"0\" id=\"5\"/></NPCs>"), true, "BadMapData",
         "NPCs of an unknown id"},
        {"NPC negative id", grid(2, 1, "<NPCs><NPC x=\"1\" y=\"0\" id=\"-1\"/></NPCs>"), true, "BadMapData",
         "unknown id"},
        {"NPC outside", grid(2, 1, "<NPCs><NPC x=\"2\" y=\"0\" id=\"0\"/></NPCs>"), true, "BadMapData",
         "NPCs outside the grid"},
        {"layer-2 outside", grid(2, 1, "<layer2><tile name=\"tile_9\" posX=\"0\" posY=\"1\"/></layer2>"), true,
         "BadMapData", "layer-2 tiles outside"},
        {"layer-2 twice", grid(2, 1, "<layer2><tile name=\"tile_9\"/><tile name=\"tile_8\"/></layer2>"), true,
         "BadMapData", "the later one kept"},
        {"condition outside", grid(2, 1, "<conditions><tile name=\"tile_9\" posX=\"-1\" condition=\"3\"/></conditions>"),
         true, "BadMapData", "condition tiles outside"},
        {"condition without condition", grid(2, 1, "<conditions><tile name=\"tile_9\" object=\"4\"/></conditions>"),
         true, "BadMapData", "without a condition"},
        {"exit outside", grid(2, 1, "<transitions><transition x=\"0\" y=\"5\" name=\"mainmap\"/></transitions>"), true,
         "BadMapData", "exits outside"},
        {"exit to a path", grid(2, 1, "<transitions><transition name=\"../../save\"/></transitions>"), true,
         "BadMapData", "unusable map names"},
        {"exit to a missing map", grid(2, 1, "<transitions><transition name=\"nowhere\"/></transitions>"), true,
         "BadMapData", "name no shipped map"},
        {"exit without target", grid(2, 1, "<transitions><transition x=\"1\"/></transitions>"), true, "BadMapData",
         "without a target"},
        {"arrival beyond a byte", grid(2, 1, "<transitions><transition name=\"mainmap\" leadToX=\"300\"/></transitions>"),
         true, "BadMapData", "does not fit a byte"},
        {"respawn map outside", grid(2, 1, "", "<MapInfo LightRespawnMap=\"/tmp/x\" LightRespawnX=\"3\"/>"), true,
         "BadMapData", "LightRespawnMap"},
        {"sound zone timer 0", grid(2, 1, "", "<MapInfo><Sound name=\"s\" timer=\"0\"/></MapInfo>"), true, "", ""},
        {"sound zone without name", grid(2, 1, "", "<MapInfo><Sound timer=\"3\"/><MusicDay/></MapInfo>"), true,
         "BadMapData", "without a name"},
    };
    for (const Row& r : rows) {
        // The statistics of the previous row must go first. Otherwise an old BadMapData entry
        // could satisfy this row's check, or fail a row that expects none.
        vx::Journal::clearAll();
        bool ok = false;
        c_Map* m = build(r.text, "testmap", &ok);
        EXPECT_EQ(ok, r.builds) << r.what;
        EXPECT_EQ(m->IsBuilt(), r.builds) << r.what;
        expectDefinedGrid(m);
        // A refused map must have no cells and must have stopped before its set-ups, which would
        // have left entries in calls.
        if (!r.builds) {
            EXPECT_EQ(m->sizeX * m->sizeY, 0) << r.what;
            EXPECT_TRUE(calls.empty()) << r.what << ": a refused map ran its set-ups";
        } else {
            EXPECT_GT(m->sizeX * m->sizeY, 0) << r.what;
        }
        // An empty stat string means that the row must leave both statistics empty, not just that
        // nothing is checked.
        if (*r.stat) {
            EXPECT_TRUE(statMentions(r.stat, r.words)) << r.what << ": " << ::testing::PrintToString(stats(r.stat));
        } else {
            EXPECT_TRUE(stats("BadMapData").empty() && stats("BadMapFile").empty()) << r.what;
        }
        // A map that was built leaves its set-up calls in the list. They are removed so that a
        // refused row after it still starts from an empty one, whatever the order of the rows.
        calls.clear();
    }
}

TEST_F(MapTest, RepairedGridsKeepWhatTheFileGaveWherePossible) {
    addNPC("npc_a");
    // A cell stored where its element says, drawn at its place in the sequence.
    c_Map* swapped = build("<root><tiles sizeX=\"2\" sizeY=\"1\"><tile name=\"tile_1\" x=\"1\" y=\"0\"/>"
                           "<tile name=\"tile_2\" x=\"0\" y=\"0\"/></tiles></root>");
    EXPECT_EQ(swapped->TileAt(1, 0)->m_TileNumber, 1);
    // tile_1 is the first element, so its drawn column is 0 although it is stored in column 1. The
    // two cells trade drawn places in this way.
    EXPECT_EQ(swapped->TileAt(1, 0)->m_PosX, 0);
    EXPECT_EQ(swapped->TileAt(0, 0)->m_TileNumber, 2);
    EXPECT_EQ(swapped->TileAt(0, 0)->m_PosX, 1);

    // Missing cells are solid and have no image; the file's cells are kept.
    c_Map* shortMap = build("<root><tiles sizeX=\"2\" sizeY=\"2\"><tile name=\"tile_1\"/></tiles></root>");
    EXPECT_EQ(shortMap->TileAt(0, 0)->m_TileNumber, 1);
    EXPECT_EQ(shortMap->TileAt(0, 0)->block, 0);
    // The only element fills (0, 0), which leaves these three cells. A default cell's own position
    // equals its slot, unlike that of a cell the file gave out of order.
    for (auto [c, r] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
        const c_Tile* t = shortMap->TileAt(c, r);
        EXPECT_EQ(t->block, 1);
        EXPECT_EQ(t->m_PosX, c);
        EXPECT_EQ(t->m_PosY, r);
        EXPECT_TRUE(t->m_ImageName.empty());
    }

    // A dropped NPC leaves its cell walkable and unlisted; the kept one is listed.
    c_Map* npcs = build(grid(3, 1, "<NPCs><NPC x=\"0\" y=\"0\" id=\"7\"/><NPC x=\"2\" y=\"0\" id=\"0\"/></NPCs>"));
    // Only one NPC was added, so id 7 is unknown and just the second element is kept.
    ASSERT_EQ(npcs->m_NPCTiles.size(), 1u);
    EXPECT_EQ(npcs->m_NPCTiles[0], npcs->TileAt(2, 0));
    EXPECT_EQ(npcs->TileAt(0, 0)->block, 0);

    // A second layer-2 tile on a cell replaces the first; its image stays right for other cells.
    c_Map* twice = build(grid(2, 1, "<layer2><tile name=\"tile_9\"/><tile name=\"tile_8\"/>"
                                    "<tile name=\"tile_9\" posX=\"1\"/></layer2>"));
    ASSERT_TRUE(twice->GetTileLayer2(0, 0) && twice->GetTileLayer2(1, 0));
    EXPECT_EQ(twice->GetTileLayer2(0, 0)->m_ImageName, "8");
    EXPECT_EQ(twice->GetTileLayer2(1, 0)->m_ImageName, "9");

    // A bad respawn map leaves the map without a light respawn point.
    c_Map* respawn = build(grid(1, 1, "", "<MapInfo LightRespawnMap=\"a/b\" LightRespawnX=\"4\" LightRespawnY=\"5\"/>"));
    // The coordinates are dropped together with the name: 4 and 5 both become 0, so no half of a
    // respawn point remains.
    EXPECT_TRUE(respawn->LightRespawnMap.empty());
    EXPECT_EQ(respawn->LightRespawnX, 0);
    EXPECT_EQ(respawn->LightRespawnY, 0);
}

// Cells listed in any order end where the rules put them, whether the order breaks at the first
// element, in the middle or not at all; each slot shows "name@column,row" (drawn place) or "-" for
// a solid default cell.
TEST_F(MapTest, CellsInAnyOrderEndInTheirSlots) {
    struct Row {
        const char* what;
        int w, h;
        const char* cells;
        const char* slots;
    };
    // A cell goes to the slot its x and y give, with a missing one read as 0. If that slot is
    // taken it falls back to its place in the sequence, and if that is taken too it is dropped. In
    // the last row a takes slot 2, b finds it taken and goes to its own place 1, and c goes to
    // slot 0 but is drawn at column 2. A nameless element still uses up a place in the sequence.
    const Row rows[] = {
        {"in order", 3, 1, "<tile name=\"a\" x=\"0\"/><tile name=\"b\" x=\"1\"/><tile name=\"c\" x=\"2\"/>",
         "a@0,0 b@1,0 c@2,0"},
        {"in order without positions", 3, 1, "<tile name=\"a\"/><tile name=\"b\"/><tile name=\"c\"/>",
         "a@0,0 b@1,0 c@2,0"},
        {"jump ahead, then fill", 4, 1,
         "<tile name=\"a\" x=\"0\"/><tile name=\"b\" x=\"3\"/><tile name=\"c\" x=\"1\"/><tile name=\"d\" x=\"2\"/>",
         "a@0,0 c@2,0 d@3,0 b@1,0"},
        {"first element out of place", 2, 2,
         "<tile name=\"a\" x=\"1\" y=\"1\"/><tile name=\"b\" x=\"1\"/><tile name=\"c\" y=\"1\"/><tile name=\"d\"/>",
         "d@1,1 b@1,0 c@0,1 a@0,0"},
        {"nameless in the middle", 3, 1, "<tile name=\"a\"/><tile x=\"1\"/><tile name=\"c\" x=\"2\"/>",
         "a@0,0 - c@2,0"},
        {"both places taken", 2, 1, "<tile name=\"a\" x=\"1\"/><tile name=\"b\" x=\"1\"/>", "- a@0,0"},
        {"short in order", 3, 1, "<tile name=\"a\"/><tile name=\"b\" x=\"1\"/>", "a@0,0 b@1,0 -"},
        {"back to a free own place", 3, 1, "<tile name=\"a\" x=\"2\"/><tile name=\"b\" x=\"2\"/><tile name=\"c\" x=\"0\"/>",
         "c@2,0 b@1,0 a@0,0"},
    };
    for (const Row& r : rows) {
        c_MapFile file;
        const std::string text = "<root><tiles sizeX=\"" + std::to_string(r.w) + "\" sizeY=\"" + std::to_string(r.h) +
                                 "\">" + r.cells + "</tiles></root>";
        ASSERT_TRUE(file.Read("testmap", text, -1)) << r.what;
        // The list must hold one entry for each slot whatever the file gave, since the loop below
        // reads it as the whole grid in row order.
        ASSERT_EQ(file.m_Tiles.size(), static_cast<size_t>(r.w * r.h)) << r.what;
        std::string got;
        for (const s_MapFileTile& t : file.m_Tiles) {
            if (!got.empty()) got += ' ';
            if (!t.name) {
                // A slot without a name must be solid. One that is not prints "?", which matches
                // no expected text and so fails the row.
                got += t.block == 1 ? "-" : "?";
                continue;
            }
            // The name is built from its pointer and length, so nothing here relies on a
            // terminator after it.
            got += std::string(t.name, t.nameSize) + "@" + std::to_string(t.column) + "," + std::to_string(t.row);
        }
        EXPECT_EQ(got, r.slots) << r.what;
    }
}

// A name ends where a C string of it ends: a character reference can put a NUL inside the value.
TEST_F(MapTest, CellNamesEndAtAnEncodedNul) {
    struct Row {
        const char* value;
        const char* node;
        int number;
    };
    // The digits after the NUL must not count: "tile_12&#0;34" is number 12 and not 1234. A NUL in
    // front leaves an empty name and number 0, yet the cell is still built.
    const Row rows[] = {
        {"tile_12", "tile_12", 12},
        {"tile_12&#0;34", "tile_12", 12},
        {"ab&#0;cdefghijkl", "ab", 0},
        {"tile_1234&#0;5", "tile_1234", 1234},
        {"tile_123456789&#0;", "tile_123456789", 123456789},
        {"tile_1abcdefghijklmnop", "tile_1abcdefghijklmnop", 1},
        {"&#0;tile_5", "", 0},
    };
    for (const Row& r : rows) {
        // The same element is used as a grid cell and as a layer-2 tile, so both readers are held
        // to the same rule. It has no position, so both land on (0, 0).
        const std::string cell = std::string("<tile name=\"") + r.value + "\"/>";
        c_Map* m = build("<root><tiles sizeX=\"1\" sizeY=\"1\">" + cell + "</tiles><layer2>" + cell +
                         "</layer2></root>");
        // Checked before TileAt is used, because a refused map has no cells.
        ASSERT_TRUE(m->IsBuilt()) << r.value;
        EXPECT_EQ(m->TileAt(0, 0)->getName(), r.node) << r.value;
        EXPECT_EQ(m->TileAt(0, 0)->m_TileNumber, r.number) << r.value;
        ASSERT_TRUE(m->GetTileLayer2(0, 0)) << r.value;
        EXPECT_EQ(m->GetTileLayer2(0, 0)->getName(), r.node) << r.value;
    }
}

TEST_F(MapTest, InitRefusesUnsafeMissingAndBrokenMaps) {
    writeMap("broken", "<root><tiles sizeX=\"1\" sizeY=\"1\">");
    writeMap("good", grid(2, 2));
    struct Row {
        const char* name;
        bool ok;
        const char* words;
    };
    // Each kind of failure has its own words: an unusable name, a file that isn't there and a file
    // that can't be parsed. The words tell whether the load stopped at the right step.
    const Row rows[] = {
        {"../tolm_scenes/tolm_maps/good", false, "not a map name"},
        {"absent", false, "absent.data: missing or empty"},
        {"broken", false, "broken.data"},
        {"good", true, ""},
    };
    for (const Row& r : rows) {
        vx::Journal::clearAll();
        bool ok = false;
        c_Map* m = load(r.name, &ok);
        EXPECT_EQ(ok, r.ok) << r.name;
        expectDefinedGrid(m);
        // A refused map must still have its root layer, so this is checked before the result is
        // looked at.
        ASSERT_NE(m->m_RootLayer, nullptr) << r.name;
        if (!r.ok) {
            EXPECT_TRUE(statMentions("BadMapFile", r.words)) << r.name << ::testing::PrintToString(stats("BadMapFile"));
        }
    }
}

TEST_F(MapTest, PlayerIsPlacedOnTheSavedCellInsideTheGrid) {
    user->PlayerPosX = 3;
    user->PlayerPosY = 1;
    build(grid(5, 4));
    EXPECT_EQ(player->m_PlayerPosX, 3);
    EXPECT_EQ(player->m_PlayerPosY, 1);
    EXPECT_EQ(player->m_PixelPosX, 3 * 64);
    // Both saved coordinates lie outside the 5 x 4 grid. Column 170 is brought down to 4, the last
    // one, and row -4 up to 0.
    user->PlayerPosX = 170;
    user->PlayerPosY = -4;
    build(grid(5, 4));
    EXPECT_EQ(player->m_PlayerPosX, 4);
    EXPECT_EQ(player->m_PlayerPosY, 0);
    EXPECT_EQ(user->PlayerPosX, 170);  // the save is not changed
}

// The later NPC replaces the first one and both its sprites, but the tile's flags add up: DayOnly
// from the first NPC stays set beside NightOnly from the second. The cell is listed only once
// although two elements name it.
TEST_F(MapTest, TwoNPCsOnOneCellShowTheLaterOne) {
    addNPC("npc_a");
    addNPC("npc_b");
    c_Map* m = build(grid(3, 2, "<NPCs><NPC x=\"1\" y=\"1\" id=\"0\" DayOnly=\"\"/><NPC x=\"1\" y=\"1\" id=\"1\" "
                                "NightOnly=\"\" DayOnly=\"\"/></NPCs>"));
    ASSERT_EQ(m->m_NPCTiles.size(), 1u);
    c_Tile* t = m->TileAt(1, 1);
    EXPECT_EQ(t->m_SpecialInfo->m_NPC, game->m_NPCs[1]);
    EXPECT_EQ(t->m_SpecialInfo->m_NPCSprite->m_ImageName, "npc_b_B_small");
    EXPECT_EQ(t->m_SpecialInfo->m_NPCSpriteTop->m_ImageName, "npc_b_T_small");
    // The earlier NPC's sprites are gone: the cell holds one pair.
    EXPECT_EQ(t->getChildrenCount(), 2u);
    EXPECT_TRUE(t->NightOnly);
    EXPECT_TRUE(t->DayOnly);  // from the first NPC, which alone had DayOnly without NightOnly
    // The NPC makes the cell solid, while m_FileBlock keeps the 0 that the file gave.
    EXPECT_EQ(t->block, 1);
    EXPECT_EQ(t->m_FileBlock, 0);
}

TEST_F(MapTest, MiniChestsHoldTheShuffledContentsByConditions) {
    // The nine chests at (16 + 2i, 13 + 2j), each fed by its own condition tile.
    std::string chests, conds;
    std::string tiles;
    // The last chest stands at (20, 17), so 21 x 18 is the smallest grid that holds all nine.
    const int w = 21, h = 18;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::string extra;
            // Picks columns 16, 18 and 20 and rows 13, 15 and 17. The condition is 100 plus the
            // chest's index, counted row by row: (18, 15) gives 100 + 1 + 3 = 104.
            if (x >= 16 && (x - 16) % 2 == 0 && y >= 13 && (y - 13) % 2 == 0)
                extra = " AcceptCondition=\"" + std::to_string(100 + (x - 16) / 2 + 3 * ((y - 13) / 2)) + "\"";
            // The tiles carry no x or y, so they are placed by sequence. That is why the loops
            // have to run row by row, with x as the inner one.
            tiles += "<tile name=\"tile_1\"" + extra + "/>";
        }
    // Condition tile i must land on the chest that accepts condition 100 + i. For i = 4 the
    // position is (18, 15) with condition 104, as in the grid above.
    for (int i = 0; i < 9; ++i)
        conds += "<tile name=\"tile_2\" posX=\"" + std::to_string(16 + 2 * (i % 3)) + "\" posY=\"" +
                 std::to_string(13 + 2 * (i / 3)) + "\" condition=\"" + std::to_string(100 + i) + "\"/>";
    const std::string text = "<root><tiles sizeX=\"" + std::to_string(w) + "\" sizeY=\"" + std::to_string(h) + "\">" +
                             tiles + "</tiles><conditions>" + conds + "</conditions></root>";
    struct Row {
        std::vector<int> set;
        std::vector<std::pair<int, int>> specials;  // the contents of slots 1, 6, 7, 8
    };
    // Items 501, 175 and 76 belong to conditions 26, 24 and 25. With none set all three are there.
    // With two set, the item of the one still unset appears twice and the other two items become
    // 15 of item 150. With all three set only item 150 is left in these slots.
    const Row rows[] = {
        {{}, {{150, 10}, {501, 1}, {175, 2}, {76, 1}}},
        {{24, 25, 26}, {{150, 10}, {150, 15}, {150, 15}, {150, 15}}},
        {{24, 25}, {{501, 1}, {501, 1}, {150, 15}, {150, 15}}},
        {{25, 26}, {{175, 2}, {150, 15}, {175, 2}, {150, 15}}},
        {{24, 26}, {{76, 1}, {150, 15}, {150, 15}, {76, 1}}},
    };
    for (const Row& r : rows) {
        // The user outlives each build, so conditions from the previous row have to be removed
        // before this row's are set.
        for (int c = 13; c <= 26; ++c) user->RemoveCondition(c, true);
        for (int c : r.set) user->SetCondition(c, true);
        // Set on purpose before the build, so that the check after it proves that building the
        // room clears condition 13.
        user->SetCondition(13, true);
        c_Map* m = build(text, "mini_chest");
        EXPECT_FALSE(user->HasCondition(13));
        // These five contents are the same for every row. With the row's four specials they make
        // up the nine chests.
        std::vector<std::pair<int, int>> expected = {{150, 10}, {150, 15}, {150, 20}, {378, 10}, {2, 2}};
        expected.insert(expected.end(), r.specials.begin(), r.specials.end());
        std::vector<std::pair<int, int>> got, held;
        for (int i = 0; i < 9; ++i) {
            held.emplace_back(m->m_MiniChestItems[0][i], m->m_MiniChestItems[1][i]);
            // Reading by index relies on m_ConditionTiles keeping the order of the file, where
            // element i belongs to chest i.
            const s_ConditionData* d = m->m_ConditionTiles[static_cast<size_t>(i)]->m_ConditionData;
            got.emplace_back(d->GiveItem, d->Amount);
        }
        // Chest i (its condition tile) holds slot i of the shuffled contents.
        EXPECT_EQ(got, held);
        // The shuffle makes the slot order random, so only the set of contents can be compared
        // with the row. Sorting has to wait until got has been compared with held, since that
        // check needs the order.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << ::testing::PrintToString(r.set);
    }
    // A room too small for the chests skips them.
    build(grid(4, 4), "mini_chest");
}

// Every map the game ships reads whole: nothing repaired, nothing dropped.
TEST_F(MapTest, ShippedMapsReadWithoutRepairs) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(VANTOR_ASSET_DIR) / "tolm_scenes/tolm_maps";
    // Without the asset folder the test is skipped and not failed, so the other tests can run on a
    // machine that lacks the game's maps.
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no shipped maps at " << folder;
    // The root has to point at the real assets before the loop, because Load and IsShippedMap are
    // given only a bare map name.
    vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
    size_t maps = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Only plain .data files are read here. The stem drops the extension, which gives the form
        // of name that Load takes.
        if (entry.path().extension() != ".data") continue;
        const std::string name = entry.path().stem().string();
        c_MapFile file;
        // The checks in this loop do not stop the test, so one run reports every bad map and not
        // just the first.
        EXPECT_TRUE(file.Load(name.c_str(), -1)) << file.Why();
        // Each entry holds a kind of problem with its count and its first example. Any entry at
        // all is a failure here, even though the map could still be built after repairs.
        for (const auto& [kind, problem] : file.Problems())
            ADD_FAILURE() << name << ": " << problem.first << " " << kind << " (first: " << problem.second << ")";
        EXPECT_TRUE(c_MapFile::IsShippedMap(name.c_str())) << name;
        ++maps;
    }
    // Guards against a folder that exists but holds no .data file, where the loop would check
    // nothing and the test would pass.
    EXPECT_GT(maps, 0u);
}
