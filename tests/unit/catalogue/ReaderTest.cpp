// The catalogue files as the readers take them: attribute defaults, the section and record rule,
// exact names, flags and numbers, and bad rows among good ones.
#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CatalogueFixture.h"
#include "app/Vantor.h"
#include "game/c_HelpList.h"
#include "game/c_MonsterList.h"
#include "game/c_NPC.h"
#include "game/c_Quest.h"
#include "game/c_RecipeList.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"
#include "game/c_TutorialList.h"

namespace {

std::string root(const std::string& body) { return "<?xml version=\"1.0\"?>\n<root>\n" + body + "\n</root>\n"; }
// Resource and Label are filled in because a record without either is reported and dropped, as
// BadRowsAreReportedAndSkipped shows. The attrs text is pasted in unescaped after them, so a
// caller must give complete name="value" pairs: object(35, "Timer=\"200\"") ends in Label="obj_35"
// Timer="200"/>.
std::string object(int id, const std::string& attrs = "") {
    return "<Object id=\"" + std::to_string(id) + "\" Resource=\"item_" + std::to_string(id) + "\" Label=\"obj_" +
           std::to_string(id) + "\" " + attrs + "/>";
}

// Spawns made by hand, as a test of the map lays them out, counting their destruction.
int handMadeDestroyed = 0;
// Inherits the constructors, so it can be put into a bucket like an ordinary spawn. It differs
// only in leaving a trace when it is destroyed.
struct s_HandMadeObjectSpawn : c_SpawnList {
    using c_SpawnList::c_SpawnList;
    // The override compiles only because the base destructor is virtual, and that is also what
    // lets a delete through a c_SpawnList pointer arrive here and be counted.
    ~s_HandMadeObjectSpawn() override { ++handMadeDestroyed; }
};
// The monster counterpart adds to the same counter, so one release of a scene holding one spawn of
// either kind must raise it by two.
struct s_HandMadeMonsterSpawn : c_SpawnMonster {
    using c_SpawnMonster::c_SpawnMonster;
    ~s_HandMadeMonsterSpawn() override { ++handMadeDestroyed; }
};

}  // namespace

using ReaderTest = CatalogueTest;

// One table serves two passes. The first reads an object with no optional attributes and compares
// it with the absent column; the second reads a new object per row with just that attribute added
// and compares it with the set column.
TEST_F(ReaderTest, ObjectAttributesAndTheirDefaults) {
    using Get = std::function<double(const c_ObjectList&)>;
    // An attribute may have several rows. ProgressType has one for each of its four words, 1 to 4,
    // and one for "Craft", which stays at 0 because words match by exact case. A row may also read
    // another field than it sets: giving HelpPositionX alone moves HelpPositionY from -1 to 0.
    const struct {
        const char* attr;
        const char* value;
        // Text fields are turned into a code: 1 for the expected text, 0 for empty, 2 for anything
        // else. A wrong text therefore fails in both passes instead of passing for an absent one.
        Get get;
        // The set value is what the field holds, which need not be the number written. AmuletMana
        // is kept in 16 bits, so 70000 is expected as 70000 - 65536 = 4464.
        double absent, set;
    } rows[] = {
        {"Max", "-1", [](auto& o) { return o.Max; }, 0, -1},
        {"Type", "9", [](auto& o) { return o.Type; }, 0, 9},
        {"tool", "617", [](auto& o) { return o.tool; }, -1, 617},
        {"offsetX", "2", [](auto& o) { return o.offsetX; }, 0, 2},
        {"offsetY", "-1", [](auto& o) { return o.offsetY; }, 0, -1},
        {"Damage", "26", [](auto& o) { return o.Damage; }, 0, 26},
        {"DamRed", "12", [](auto& o) { return o.DamRed; }, 0, 12},
        {"Rank", "3", [](auto& o) { return o.Rank; }, 0, 3},
        {"Progress", "4", [](auto& o) { return o.Progress; }, 0, 4},
        {"ProgressType", "craft", [](auto& o) { return o.ProgressType; }, 0, 1},
        {"ProgressType", "ground", [](auto& o) { return o.ProgressType; }, 0, 2},
        {"ProgressType", "discover", [](auto& o) { return o.ProgressType; }, 0, 3},
        {"ProgressType", "gather", [](auto& o) { return o.ProgressType; }, 0, 4},
        {"ProgressType", "Craft", [](auto& o) { return o.ProgressType; }, 0, 0},
        {"autopickup", "true", [](auto& o) { return o.autopickup; }, 0, 1},
        {"special", "true", [](auto& o) { return o.special; }, 0, 1},
        {"hidden", "true", [](auto& o) { return o.hidden; }, 0, 1},
        {"autoloot", "true", [](auto& o) { return o.autoloot; }, 0, 1},
        {"block", "true", [](auto& o) { return o.block; }, 0, 1},
        {"WorkbenchTool", "3", [](auto& o) { return o.WorkbenchTool; }, -1, 3},
        {"container", "611", [](auto& o) { return o.container; }, -1, 611},
        {"AnimDuration", "2.5", [](auto& o) { return o.AnimDuration; }, 8, 2.5},
        {"HelpPositionX", "4", [](auto& o) { return o.HelpPositionX; }, -1, 4},
        {"HelpPositionX", "4", [](auto& o) { return o.HelpPositionY; }, -1, 0},
        {"Chapter", "1", [](auto& o) { return o.Chapter; }, 0, 1},
        {"Spell", "6", [](auto& o) { return o.Spell; }, 0, 6},
        {"AmuletDam", "3", [](auto& o) { return o.AmuletDam; }, 0, 3},
        {"AmuletMana", "70000", [](auto& o) { return o.AmuletMana; }, 0, static_cast<int16_t>(70000)},
        {"RandomAnim", "true", [](auto& o) { return o.RandomAnim; }, 0, 1},
        {"Plant", "36", [](auto& o) { return o.Plant; }, -1, 36},
        {"NbSteps", "3", [](auto& o) { return o.NbSteps; }, 0, 3},
        {"Timer", "60", [](auto& o) { return o.Timer; }, 0, 60},
        {"DontShowIfEmpty", "true", [](auto& o) { return o.DontShowIfEmpty; }, 0, 1},
        {"heal", "75", [](auto& o) { return o.heal; }, 0, 75},
        {"GiveItem", "200", [](auto& o) { return o.GiveItem; }, -1, 200},
        {"GiveAmount", "3", [](auto& o) { return o.GiveAmount; }, 1, 3},
        {"TreasureMap", "2", [](auto& o) { return o.TreasureMap; }, -1, 2},
        {"SpeedIncrease", "10", [](auto& o) { return o.SpeedIncrease; }, 0, 10},
        {"AttackSpeedIncrease", "5", [](auto& o) { return o.AttackSpeedIncrease; }, 0, 5},
        {"CannotDelete", "true", [](auto& o) { return o.CannotDelete; }, 0, 1},
        {"ResourceIcon", "icon", [](auto& o) { return o.ResourceIcon == "icon" ? 1 : o.ResourceIcon.empty() ? 0 : 2; },
         0, 1},
        {"description", "obj_5_desc",
         [](auto& o) { return o.description == "obj_5_desc" ? 1 : o.description.empty() ? 0 : 2; }, 0, 1},
    };
    read(Objects, root("<Objects>" + object(1) + "</Objects>"));
    const c_ObjectList* bare = game->FindObject(1);
    // An ASSERT, since the lines below dereference the pointer and the test must stop here if the
    // object was not read.
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Resource, "item_1");
    EXPECT_EQ(bare->Label, "obj_1");
    // The defaults are checked before anything else is read, so the pointer is not used across a
    // later read.
    for (const auto& row : rows) EXPECT_EQ(row.get(*bare), row.absent) << row.attr;

    // These ids start away from the bare object's 1 and rise by one per row, so a value left from
    // an earlier row cannot pass for this row's.
    int id = 10;
    for (const auto& row : rows) {
        // For the first row this builds an object 10 with Max="-1" besides its id, Resource and
        // Label.
        read(Objects, root("<Objects>" + object(id, std::string(row.attr) + "=\"" + row.value + "\"") + "</Objects>"));
        const c_ObjectList* o = game->FindObject(id);
        ASSERT_TRUE(o) << row.attr;
        // The message gives the value as well as the name, because the name alone does not tell
        // the ProgressType rows apart.
        EXPECT_EQ(row.get(*o), row.set) << row.attr << "=" << row.value;
        ++id;
    }
    // None of these values counts as a fault: the unknown word "Craft" and the wrapped 70000 are
    // taken without a report.
    EXPECT_TRUE(allStats().empty());
}

// The same text is read in three ways: as a flag through hidden, as a number through Rank, and by
// mere presence through IsSecret. This keeps the three rules apart, as an attribute moved from one
// to another would change meaning for texts such as "1" or "yes".
TEST_F(ReaderTest, FlagsNumbersAndPresence) {
    const struct {
        const char* value;
        // Only the exact lower-case word "true" sets a flag; "TRUE", "True", "1" and "yes" leave
        // it off.
        bool flag;
        // A number is read from the front: leading space and a sign are taken, and reading stops
        // at the first character that is no digit. So "12abc" gives 12, "7 8" gives 7, "0x10"
        // gives 0 and a text without digits gives 0. Values beyond int stop at its limits, so
        // 2147483648 becomes 2147483647.
        int number;
    } rows[] = {
        {"true", true, 0},  {"TRUE", false, 0}, {"True", false, 0}, {"1", false, 1},  {"yes", false, 0},
        {"12abc", false, 12}, {" 7", false, 7}, {"-3", false, -3},  {"+5", false, 5}, {"0x10", false, 0},
        {"", false, 0},     {"99999999999", false, INT_MAX}, {"-99999999999", false, INT_MIN},
        // Around the nine digits read inline: the tenth decides, leading zeros count as digits.
        {"123456789", false, 123456789}, {"123456789x", false, 123456789}, {"1234567890", false, 1234567890},
        {"2147483647", false, INT_MAX}, {"2147483648", false, INT_MAX}, {"000000000012", false, 12},
        {"7 8", false, 7},
    };
    // One running id names both the object and its spawn for a row, so the second loop can find
    // them again by counting in the same order.
    int id = 1;
    std::string objects, spawns;
    for (const auto& row : rows) {
        // Both attributes get the same text, pasted in as it stands, so a value in the table must
        // hold no quotes or markup.
        objects += object(id, std::string("hidden=\"") + row.value + "\" Rank=\"" + row.value + "\"");
        spawns += "<Spawn id=\"" + std::to_string(id) + "\" ObjectId=\"" + std::to_string(id) + "\" IsSecret=\"" +
                  row.value + "\"/>";
        ++id;
    }
    // Spawn 40 has no IsSecret and serves as the absent case. Its id lies beyond the 20 rows,
    // which take spawns 1 to 20; a table grown to 40 rows would collide with it.
    read(Objects, root("<Objects>" + objects + "</Objects><Spawns map=\"mainmap\">" + spawns +
                       "<Spawn id=\"40\" ObjectId=\"1\"/></Spawns>"));
    id = 1;
    for (const auto& row : rows) {
        const c_ObjectList* o = game->FindObject(id);
        ASSERT_TRUE(o) << row.value;
        EXPECT_EQ(o->hidden, row.flag) << "'" << row.value << "'";
        EXPECT_EQ(o->Rank, row.number) << "'" << row.value << "'";
        // A present flag holds whatever its text.
        ASSERT_TRUE(game->FindSpawn(id));
        // The expectation is the same for every row, the empty text and "yes" included, because
        // the value plays no part.
        EXPECT_TRUE(game->FindSpawn(id)->IsSecret) << "'" << row.value << "'";
        ++id;
    }
    // Without this check a reader that set IsSecret on all spawns would pass the loop above.
    EXPECT_FALSE(game->FindSpawn(40)->IsSecret);
}

// The names of elements matter for finding where reading starts, but not for what follows. The ids
// mark the places, so the two lists of expected ids below can be read against the layout.
TEST_F(ReaderTest, SectionsAndRecordsFollowTheFirstElementRule) {
    // Objects 1 and 2 stand before the first Objects, 3 before the first Object inside it. The
    // later parts try other section and record names, a section in lower case, and a section whose
    // one child is a lower-case object.
    read(Objects, root(R"(
        <Object id="1" Resource="a" Label="a"/>
        <Misc><Object id="2" Resource="b" Label="b"/></Misc>
        <Objects>
          <Note id="3" Resource="c" Label="c"/>
          <Object id="4" Resource="d" Label="d"/>
          <Thing id="5" Resource="e" Label="e"/>
        </Objects>
        <Other><Object id="6" Resource="f" Label="f"/><Item id="7" Resource="g" Label="g"/></Other>
        <objects><Object id="8" Resource="h" Label="h"/></objects>
        <Objects><object id="9" Resource="i" Label="i"/></Objects>)"));
    // Before the first Objects nothing is read; in a section, nothing before its first Object; after
    // the first Objects every element is a section and after its first Object every child a record.
    for (int id : {1, 2, 3, 9}) EXPECT_FALSE(game->FindObject(id)) << id;
    // Object 5 is a Thing and 7 an Item, each taken because an Object came before it in its
    // section; 6 and 8 come from sections not named Objects. Object 9 is left out above because
    // its section has no child named exactly Object, so nothing starts the reading there.
    for (int id : {4, 5, 6, 7, 8}) EXPECT_TRUE(game->FindObject(id)) << id;
}

// The later sections are searched beside the reading of the first one: however long either is,
// every section gives its records from its first Object on, in file order (the first of an id wins).
TEST_F(ReaderTest, LaterSectionsGiveTheirRecordsWhateverTheFirstSectionsLength) {
    // The lengths go from nothing to 300 on either side, so the first section is at times far
    // shorter and at times far longer than the search beside it. The pair 0/0 leaves the first
    // section empty, and 300/300 loads both.
    const struct {
        int first;  // records in the first Objects section
        int other;  // children before the first Object of each later section
    } rows[] = {{0, 0}, {0, 300}, {1, 300}, {300, 1}, {300, 300}, {40, 0}};
    for (const auto& row : rows) {
        // The ids repeat from row to row, so without a release an object from the row before could
        // answer for one that was not read.
        game->ReleaseCatalogues();
        std::string text = "<Objects>";
        // The first section takes ids from 100 up, at the most 399, which keeps it clear of the
        // 900 to 902 used by the later sections.
        for (int i = 0; i < row.first; ++i) text += object(100 + i, "Rank=\"1\"");
        text += "</Objects>";
        for (int section = 0; section < 3; ++section) {
            text += "<Spawns map=\"m\">";
            // These children are there to be passed over on the way to the first Object. Their ids
            // stay distinct across sections: section 2 starts at 2000.
            for (int i = 0; i < row.other; ++i) text += "<Spawn id=\"" + std::to_string(section * 1000 + i) + "\"/>";
            // The first of these repeats an id of the first section, which keeps its own.
            text += object(100, "Rank=\"2\"") + object(900 + section, "Rank=\"3\"") + "</Spawns>";
        }
        // The whole text is read as objects, so the sections named Spawns are also searched for
        // Object elements.
        read(Objects, root(text));
        const std::string what = std::to_string(row.first) + "/" + std::to_string(row.other);
        ASSERT_TRUE(game->FindObject(100)) << what;
        // With a filled first section, object 100 keeps its Rank 1. With an empty one the first
        // later section supplies it with Rank 2, and the repeats in the two sections after it are
        // dropped.
        EXPECT_EQ(game->FindObject(100)->Rank, row.first > 0 ? 1 : 2) << what;
        for (int section = 0; section < 3; ++section) {
            ASSERT_TRUE(game->FindObject(900 + section)) << what << " section " << section;
            EXPECT_EQ(game->FindObject(900 + section)->Rank, 3) << what;
        }
        // Object 100 exists in either case, hence at least 1, plus the three of the later
        // sections: 0 gives 1 + 3 = 4 and 300 gives 303. A passed-over Spawn child taken for an
        // object would raise the count.
        EXPECT_EQ(game->m_Objects.size(), static_cast<size_t>(std::max(row.first, 1) + 3)) << what;
    }
}

// The total is built up while reading, record by record, so a record that is dropped as a
// duplicate has already been counted. The total also carries on over the three reads of this test.
TEST_F(ReaderTest, DuplicatesKeepTheFirstButCountInTheProgress) {
    read(Objects, root("<Objects>" + object(3, "Max=\"2\" Progress=\"5\" Rank=\"1\"") +
                       object(3, "Max=\"4\" Progress=\"5\" Rank=\"2\"") + object(4, "Max=\"-1\" Progress=\"5\"") +
                       "</Objects>"));
    EXPECT_EQ(game->FindObject(3)->Rank, 1);
    // An object counts Max times Progress: 2 * 5 and 4 * 5 for the two records of id 3, and -1 * 5
    // for object 4, whose Max of -1 takes away. That makes 25, where counting only the kept
    // records would make 5.
    EXPECT_EQ(game->m_TotalProgress, 2 * 5 + 4 * 5 - 5);
    // Monster progress is counted by spawn. Both spawns with id 7 name monster 1, so they add its
    // 3 twice, while the 9 of the dropped second monster reaches no spawn.
    read(Monsters, root(R"(<Monsters><Monster id="1" Resource="m" Label="m" Progress="3" Level="1"/>
        <Monster id="1" Resource="x" Label="x" Progress="9" Level="2"/></Monsters>
        <Spawns map="mainmap"><Spawn id="7" MonsterId="1"/><Spawn id="7" MonsterId="1" posX="3"/></Spawns>)"));
    EXPECT_EQ(game->FindMonster(1)->Level, 1);
    // The second spawn 7 has posX 3, so 0 shows that the first one was kept whole and not filled
    // in from the second.
    EXPECT_EQ(game->FindMonsterSpawn(7)->posX, 0);
    read(NPCs, root(R"(<Quests><Quest id="5" Text="a" Progress="7" Level="1"/><Quest id="5" Text="b" Progress="7"/>
        </Quests>)"));
    EXPECT_EQ(game->m_Quests.at(5)->Text, "a");
    // The parts are 25 from the objects, 6 from the two spawns and 14 from the two quest records,
    // 45 together.
    EXPECT_EQ(game->m_TotalProgress, 25 + 2 * 3 + 2 * 7);
}

// The sections after the first Objects are read by their own names from the same text, and they
// refer back to objects by id. The objects they name are given first, so the run can end without a
// report.
TEST_F(ReaderTest, SpawnsSeedsAndPlans) {
    read(Objects, root(R"(<Objects>)" + object(11) + object(13) + object(200) + object(800, "Max=\"1\"") + R"(</Objects>
        <Spawns map="mainmap">
          <Spawn id="100" ObjectId="11" posX="4" posY="5" timer="90" posRandom="true" topleftX="3" topleftY="3"
                 bottomrightX="22" bottomrightY="15" ChallengeLevel="1" Condition="590">
            <tilePossible id="tile_109"/><tilePossible id="tile_100"/>
          </Spawn>
          <Spawn id="5899" ObjectId="13" timer="-1"/>
          <Spawn id="5900" ObjectId="13" timer="-1" Time="night"/>
          <Spawn id="5999" ObjectId="13" Time="Night" timer="-1"/>
        </Spawns>
        <Spawns map="0_glimmer_cave"><Spawn id="206" ObjectId="11" posX="30"/></Spawns>
        <seeds><seed id="3"/><seed id="0"/></seeds>
        <plans>
          <plan id="0" name="plan_club" create="800" createAmount="0"><ingredient id="200" Nb="3"/></plan>
          <plan id="1" name="plan_planks" create="200" createAmount="2"><ingredient id="11"/><note id="13" Nb="2"/></plan>
          <plan id="2" name="plan_free" create="13"/>
        </plans>)"));
    const c_SpawnList* s = game->FindSpawn(100);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->map, "mainmap");
    EXPECT_EQ(s->ObjectId, 11);
    // A spawn keeps a pointer to the very object in the catalogue, not a copy of it.
    EXPECT_EQ(s->m_ObjectType, game->FindObject(11));
    EXPECT_EQ(s->posX, 4);
    EXPECT_EQ(s->posY, 5);
    EXPECT_EQ(s->timer, 90);
    EXPECT_TRUE(s->posRandom);
    // No attribute carries this name; it follows from the corner attributes given on the spawn.
    EXPECT_TRUE(s->m_HasCorner);
    EXPECT_EQ(s->bottomrightX, 22);
    EXPECT_EQ(s->ChallengeLevel, 1);
    EXPECT_EQ(s->Condition, 590);
    // The tiles keep the order of the file, 109 before 100, so they are not sorted.
    EXPECT_EQ(s->m_Tiles, (std::vector<std::string>{"tile_109", "tile_100"}));
    // Ordinary ids are spread by their remainder by nine, and 100 % 9 is 1.
    EXPECT_EQ(game->m_ObjectSpawns[100 % 9].count(100), 1u);
    // The last id spread this way: 5899 - 9 * 655 = 4.
    EXPECT_EQ(game->m_ObjectSpawns[4].count(5899), 1u);
    // From 5900 on a spawn goes to the tenth bucket instead of by remainder, which would be 5 for
    // both 5900 and 5999. Code that looks in a bucket directly has to follow the same split.
    EXPECT_EQ(game->m_ObjectSpawns[9].count(5900), 1u);
    EXPECT_EQ(game->m_ObjectSpawns[9].count(5999), 1u);
    // An unlimited timer means never again, except for a night spawn, which comes back at once.
    EXPECT_EQ(game->FindSpawn(5899)->timer, c_SpawnList::kNever);
    // Time="night" keeps the timer as written, where the same -1 on spawn 5899 was turned into
    // kNever.
    EXPECT_EQ(game->FindSpawn(5900)->timer, -1);
    EXPECT_TRUE(game->FindSpawn(5900)->Time);
    // "Night" is not the word "night", so spawn 5999 counts as a day spawn and its -1 is turned
    // into kNever as well.
    EXPECT_FALSE(game->FindSpawn(5999)->Time);
    EXPECT_EQ(game->FindSpawn(5999)->timer, c_SpawnList::kNever);
    // The map name comes from the attribute of the section around the spawn, so this one differs
    // from the spawns of the section before.
    EXPECT_EQ(game->FindSpawn(206)->map, "0_glimmer_cave");
    // An absent Condition reads as -1, which keeps it apart from condition 0.
    EXPECT_EQ(game->FindSpawn(206)->Condition, -1);

    ASSERT_EQ(game->m_Seeds.size(), 2u);
    // Seeds stay in file order, so id 3 sits at index 0.
    EXPECT_EQ(game->m_Seeds[0]->m_Id, 3);
    EXPECT_TRUE(game->m_Seeds[0]->m_Empty);
    // FindSeed goes by id and not by position: id 0 is the second entry, and id 1 is not found
    // although the list has an index 1.
    EXPECT_EQ(game->FindSeed(0), game->m_Seeds[1]);
    EXPECT_FALSE(game->FindSeed(1));

    ASSERT_EQ(game->m_Recipes.size(), 3u);
    const c_RecipeList* club = game->m_Recipes[0];
    EXPECT_EQ(club->name, "plan_club");
    EXPECT_EQ(club->create, 800);
    // The plan says createAmount="0" and still makes one.
    EXPECT_EQ(club->createAmount, 1);
    // Ingredients and amounts are two lists read by the same index, so they must stay equally
    // long.
    EXPECT_EQ(club->m_Ingredients, std::vector<int>{200});
    EXPECT_EQ(club->m_Amounts, std::vector<int>{3});
    // Every child after the first ingredient is one; an absent Nb asks for none.
    EXPECT_EQ(game->m_Recipes[1]->m_Ingredients, (std::vector<int>{11, 13}));
    // For plan_planks the ingredient without Nb gives 0, and the note element gives 2 because it
    // follows the first ingredient.
    EXPECT_EQ(game->m_Recipes[1]->m_Amounts, (std::vector<int>{0, 2}));
    EXPECT_EQ(game->m_Recipes[1]->createAmount, 2);
    // A plan may have no ingredients at all and is still kept.
    EXPECT_TRUE(game->m_Recipes[2]->m_Ingredients.empty());
    EXPECT_TRUE(game->RecipeExistsToCreateItem(800));
    // Object 11 is used up by a plan but made by none, so being an ingredient does not count.
    EXPECT_FALSE(game->RecipeExistsToCreateItem(11));
    EXPECT_TRUE(allStats().empty());
}

// The spawns the reader makes live in the scene's blocks; a spawn put in a bucket beside them is
// still the scene's to delete, once, when the catalogues are released or read again.
TEST_F(ReaderTest, ReleasedSpawnsAreDestroyedOnceWhoeverMadeThem) {
    // Ids 9 and 18 both have remainder 0 by nine, so the reader puts them into the bucket that the
    // hand-made spawn 27 joins below.
    const std::string objects = root("<Objects>" + object(1) + R"(</Objects><Spawns map="m">
        <Spawn id="9" ObjectId="1"/><Spawn id="18" ObjectId="1"/></Spawns>)");
    // Monster spawns 10 and 30 share bucket 0, where the hand-made spawn 20 is put.
    const std::string monsters = root(R"(<Monsters><Monster id="1" Resource="m" Label="m"/></Monsters>
        <Spawns map="m"><Spawn id="10" MonsterId="1"/><Spawn id="30" MonsterId="1"/></Spawns>)");
    // The counter is a global, so it is cleared here in case the test is run more than once in one
    // process.
    handMadeDestroyed = 0;
    // The second round reads into a scene that has been released once, which would show storage
    // left in a bad state by the first release.
    for (int round = 0; round < 2; ++round) {
        read(Objects, objects);
        read(Monsters, monsters);
        // Without spawns made by the reader beside them, the release below would not meet the
        // mixed buckets this test is about.
        ASSERT_TRUE(game->FindSpawn(18) && game->FindMonsterSpawn(30));
        // The bucket takes over the bare pointer. The key must be new: the spawn is made before
        // try_emplace looks, so with a key already there it would not be stored, nobody would
        // delete it and the count below would fall short.
        game->m_ObjectSpawns[0].try_emplace(27, new s_HandMadeObjectSpawn(27));  // with 9 and 18
        game->m_MonsterSpawns[0].try_emplace(20, new s_HandMadeMonsterSpawn(20));  // with 10 and 30
        game->ReleaseCatalogues();
        // Two hand-made spawns per round give 2 and then 4. A lower count means one was not
        // destroyed, a higher one that a spawn was destroyed twice.
        EXPECT_EQ(handMadeDestroyed, 2 * (round + 1));
        // The release must also empty the buckets, or these lookups would return pointers to
        // destroyed spawns.
        EXPECT_FALSE(game->FindSpawn(9) || game->FindSpawn(27) || game->FindMonsterSpawn(10) ||
                     game->FindMonsterSpawn(20));
    }
}

// The two names lie on either side of the limit: 49 letters pass whole, 50 are cut.
TEST_F(ReaderTest, PlanNamesAreCutAtFifty) {
    const std::string n49(49, 'a'), n50(50, 'b');
    read(Objects, root("<Objects>" + object(1) + "</Objects><plans><plan id=\"0\" create=\"1\" name=\"" + n49 +
                       "\"/><plan id=\"1\" create=\"1\" name=\"" + n50 + "\"/></plans>"));
    ASSERT_EQ(game->m_Recipes.size(), 2u);
    EXPECT_EQ(game->m_Recipes[0]->name, n49);
    // A name that is too long comes out with 48 letters, one fewer than the longest that passes
    // uncut.
    EXPECT_EQ(game->m_Recipes[1]->name, std::string(48, 'b'));
    // One report for two plans, so the 49-letter name was not reported. The plan with the long
    // name is kept all the same.
    EXPECT_EQ(stats("RecipeLabelTooLong"), 1u);
}

TEST_F(ReaderTest, PickUpBoxFollowsTheTileSizeAndScale) {
    // The tile size and the scale have to be set before the read, since the box is worked out
    // while the object is read.
    g_TileSize = 64;
    g_GlobalScalingGame = 2;
    read(Objects, root("<Objects>" + object(1) + object(2, R"(bbL="4" bbR="8" bbT="16")") + "</Objects>"));
    // The scale goes back to 1 before the checks. The boxes still show the factor 2, so they were
    // stored in pixels and do not follow a later change of scale.
    g_GlobalScalingGame = 1;
    // With no bb attributes the same sums run on zeros: x and y are (0 - 32) * 2 = -64, width and
    // height 64 * 2 = 128.
    EXPECT_EQ(game->FindObject(1)->m_PickUpRect, vx::Rect(-64, -64, 128, 128));
    // x = (4 * 64 / 32 - 32) * 2, y = (16 * 64 / 32 - 32) * 2, w = 128 - 128 * 12 / 32, h = 128 - 128 * 16 / 32.
    EXPECT_EQ(game->FindObject(2)->m_PickUpRect, vx::Rect(-48, 0, 80, 64));
}

TEST_F(ReaderTest, MonsterAttributes) {
    // The drops below name objects 23 and 24, and a drop of an unknown object would be reported
    // and left out, so the objects are read first.
    read(Objects, root("<Objects>" + object(23) + object(24) + "</Objects>"));
    // Monster 3 tries the attributes and child lists, monster 4 the choice of images by side. The
    // spawns follow in the same text because each has to find its monster.
    read(Monsters, root(R"(
        <Monsters>
          <Monster id="3" Resource="mon_bat" Label="mon_3" Level="2" HP="-3" Damage="-5" Coin="3" Progress="2"
                   Speed="7" animationSpeed="0.15" animationSpeedMove="0.1" offsetX="1" offsetY="-2" flying="true"
                   water="True" LessExp="no" RandomAnim="true" BossSoundRadius="300" attacksound="mon_bat_hit">
            <drop id="24" chance="60"/><drop id="23" chance="5" Nb="3"/>
            <tilePossible id="tile_100"/><tilePossible id="tile_101"/>
          </Monster>
          <Monster id="4" Resource="mon_c" MovementResource="mon_c_move" Label="mon_4" is4Side="" Resource0="up"
                   MovementResource1="side_move" boss="true"/>
        </Monsters>
        <Spawns map="mainmap">
          <Spawn id="410" MonsterId="3" posX="5" posY="6" timer="-1" Time="night" NoMove="true" NoWander="true"
                 posRandom="true" topleftX="3" topleftY="42" bottomrightX="40" bottomrightY="76" ChallengeLevel="1"
                 Condition="12"/>
          <Spawn id="411" MonsterId="4" timer="60"/>
        </Spawns>)"));
    const c_MonsterList* bat = game->FindMonster(3);
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->Level, 2);
    // Negative HP and Damage are kept with their sign and are not taken as faults.
    EXPECT_EQ(bat->HP, -3);
    EXPECT_EQ(bat->Damage, -5);
    EXPECT_EQ(bat->Coin, 3);
    // The amount is worked out while reading and is not the attribute itself: Coin 3 gives 8 here.
    // The crawler below has no Coin and gets 0.
    EXPECT_EQ(bat->m_CoinAmount, 8);
    EXPECT_EQ(bat->Speed, 7.0f);
    EXPECT_DOUBLE_EQ(bat->animationSpeed, 0.15);
    EXPECT_EQ(bat->offsetY, -2);
    EXPECT_TRUE(bat->flying);
    // water goes by the word, so "True" leaves it off, while LessExp on the next check but one
    // goes by presence and is on although its text is "no".
    EXPECT_FALSE(bat->water);
    EXPECT_TRUE(bat->LessExp);
    EXPECT_TRUE(bat->RandomAnim);
    // The radius is kept in one byte, so 300 wraps round to 300 - 256 = 44 without a report.
    EXPECT_EQ(bat->BossSoundRadius, 300 % 256);
    EXPECT_EQ(bat->attacksound, "mon_bat_hit");
    EXPECT_TRUE(bat->movesound.empty());
    // Ids, chances and quantities are three lists read by the same index, in file order: object 24
    // with chance 60, then 23 with chance 5.
    EXPECT_EQ(bat->m_DropIds, (std::vector<int>{24, 23}));
    EXPECT_EQ(bat->m_DropChances, (std::vector<int>{60, 5}));
    // A drop without Nb counts as one, unlike a plan's ingredient, where an absent Nb gives 0.
    EXPECT_EQ(bat->m_DropQuantities, (std::vector<int>{1, 3}));
    EXPECT_TRUE(bat->CanMoveTo("tile_101"));
    EXPECT_FALSE(bat->CanMoveTo("tile_102"));
    // The bat has no image for moving, so the plain one stands in.
    EXPECT_STREQ(bat->GetResourceMoving(2), "mon_bat");

    const c_MonsterList* crawler = game->FindMonster(4);
    // is4Side goes by presence, so even the empty text turns it on.
    EXPECT_TRUE(crawler->is4Side);
    EXPECT_EQ(crawler->m_CoinAmount, 0);
    // Resource0 is the image for side 0 and goes before the plain Resource.
    EXPECT_STREQ(crawler->GetResource(0), "up");
    EXPECT_STREQ(crawler->GetResource(1), "mon_c");  // no image for the side: the plain one
    // Side 3 is answered with MovementResource1, the image given for side 1.
    EXPECT_STREQ(crawler->GetResourceMoving(3), "side_move");
    // There is no MovementResource0. The standing image for the side, "up", is taken before the
    // general moving image "mon_c_move".
    EXPECT_STREQ(crawler->GetResourceMoving(0), "up");

    const c_SpawnMonster* s = game->FindMonsterSpawn(410);
    ASSERT_TRUE(s);
    // This is the first of the monster buckets.
    EXPECT_EQ(game->m_MonsterSpawns[0].count(410), 1u);
    EXPECT_EQ(s->timer, c_SpawnMonster::kNever);  // never again, night spawns too
    // The flags are joined to keep this short; if the line fails, the fields have to be looked at
    // one by one.
    EXPECT_TRUE(s->Time && s->NoMove && s->NoWander && s->posRandom && s->m_HasCorner);
    EXPECT_EQ(s->bottomrightY, 76);
    EXPECT_EQ(s->ChallengeLevel, 1);
    EXPECT_EQ(s->Condition, 12);
    EXPECT_EQ(game->FindMonsterSpawn(411)->Condition, -1);
    EXPECT_EQ(game->m_TotalProgress, 2);  // the bat's spawn; the crawler has none
}

// Quests are read before the NPCs in the text because an NPC lists quests by id and the quest in
// turn learns its NPC. Rewards and needed amounts are adjusted while reading, so the checks
// compare with adjusted numbers.
TEST_F(ReaderTest, QuestsAndNPCs) {
    // The level has to be set before the read: the amounts checked for quests 480 and 870 are
    // worked out from it at that time.
    user->ChallengeLevel = 1;
    // The objects named by shops and rewards. Object 50 is not among them and still causes no
    // report, as the reader pays that reward with object 150.
    read(Objects, root("<Objects>" + object(2) + object(35) + object(150) + object(609) + object(602) + "</Objects>"));
    read(NPCs, root(R"(
        <Quests>
          <Quest id="841" Text="q841" name="q841_name" Next="-1" Progress="10" Level="2" Repeat="true" Self="true"
                 Generic="true" DontShowBubble="">
            <Condition Type="OwnItem" Value="21" Quantity="4"/>
            <Condition Type="ownitem" Value="22" Quantity="2" DontRemove="true"/>
            <Condition Type="MonsterKilled" Value="1" Quantity="3" DontRemove="false"/>
            <Condition Type="TalkTo" Value="12" Quantity="40"/>
            <Condition Type="NotQuestCompleted" Value="5"/>
            <Condition Type="QuestCompleted" Value="6"/>
            <Location X="47" Y="55" Size="2"/><Location X="1" Y="2" Size="3"/>
            <Reward ObjectID="50" Quantity="10"/><Reward ObjectID="602" Quantity="1"/>
            <SetCondition Value="77" Delay="true"/><SetCondition Value="78"/>
          </Quest>
          <Quest id="480" Text="q480"><Condition Type="MonsterKilled" Value="76" Quantity="5"/></Quest>
          <Quest id="870" Text="q870"><Reward ObjectID="150" Quantity="10" DontGive="true"/></Quest>
        </Quests>
        <Npcs>
          <NPC id="0" Resource="npc_ilse" Name="npc_0" Bubble="left" MainMapLocationX="30" MainMapLocationY="22"
               MapID="150"><Quest id="841"/><Shop item="2" cost="15"/><Quest id="870"/></NPC>
          <NPC id="1" Resource="npc_wenna" SecondResource="npc_wenna2" Name="npc_2" Bubble="Left" Currency="150"
               Board="true"><Shop item="35" cost="3"/><Convert item="609" cost="7"/><Shop item="2" cost="15"/></NPC>
          <NPC id="2" Resource="npc_board" SecondResource="npc_b2" Condition="9" Name="npc_6" Bubble="right"/>
        </Npcs>)"));
    const c_Quest* q = game->m_Quests.at(841);
    EXPECT_EQ(q->Text, "q841");
    ASSERT_TRUE(q->name);
    EXPECT_EQ(*q->name, "q841_name");
    EXPECT_EQ(q->Next, -1);
    EXPECT_EQ(q->Progress, 10);
    EXPECT_EQ(q->Level, 2);
    EXPECT_TRUE(q->Repeat && q->Self && q->Generic && q->DontShowBubble);
    // Five conditions kept; an unknown word repeats the code before; DontRemove carries on.
    const int types[] = {0, 0, 2, 5, 7};
    // The second condition turns DontRemove on, and the third keeps it on although it says
    // "false". The sixth condition, QuestCompleted, finds no place and is dropped.
    const bool dontRemove[] = {false, true, true, true, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(q->m_ConditionTypes[i], types[i]) << i;
        EXPECT_EQ(q->m_ConditionDontRemove[i], dontRemove[i]) << i;
    }
    EXPECT_EQ(q->m_ConditionQuantities[3], 40);
    ASSERT_EQ(q->m_Locations.size(), 2u);
    EXPECT_EQ(q->m_Locations[0].X, 47);
    // Locations are kept in file order; the first has Size 2 and the second 3.
    EXPECT_EQ(q->m_Locations[1].Size, 3);
    EXPECT_EQ(q->m_RewardObject, 150);  // object 50 is paid in gold, raised by 30 % twice
    // 10 raised by 30 % is 13, and 13 raised again is 16.9, of which 16 is kept. The second
    // Reward, for object 602, does not change this.
    EXPECT_EQ(q->m_RewardQuantity, 16);
    // The first SetCondition holds, with its Delay; the one for 78 is not taken.
    EXPECT_EQ(q->m_SetCondition, 77);
    EXPECT_TRUE(q->m_SetConditionDelay);
    // The quest itself names no NPC. The number comes from NPC 0, which lists quest 841.
    EXPECT_EQ(q->m_NPCId, 0);
    // The quest asks for 5 kills, and the challenge raises this to 110.
    EXPECT_EQ(game->m_Quests.at(480)->m_ConditionQuantities[0], 110);  // challenge mode
    // This reward names object 150 directly and is raised once, 10 to 13, where the one turned
    // from object 50 was raised twice.
    EXPECT_EQ(game->m_Quests.at(870)->m_RewardQuantity, 13);
    EXPECT_TRUE(game->m_Quests.at(870)->m_RewardDontGive);
    // An absent name is a null pointer, so it must be checked before it is dereferenced as above.
    EXPECT_FALSE(game->m_Quests.at(870)->name);
    // Only quest 841 has a Progress; the other two add nothing.
    EXPECT_EQ(game->m_TotalProgress, 10);

    ASSERT_EQ(game->m_NPCs.size(), 3u);
    const c_NPC* ilse = game->m_NPCs[0];
    EXPECT_EQ(ilse->Bubble, 0);
    EXPECT_EQ(ilse->MapID, 150);
    EXPECT_EQ(ilse->MainMapLocationX, 30);
    // Neither a Condition nor a SecondResource is given, which leaves -1. NPC 1 has a
    // SecondResource without a Condition and gets 0, and NPC 2 gives both and keeps its 9.
    EXPECT_EQ(ilse->Condition, -1);
    // The shop entry between two quests is not a quest.
    EXPECT_EQ(ilse->m_Quests, (std::vector<int>{841, 870}));
    // Shop has no id, which would read as 0. Taking it for a quest must not leave an entry for
    // quest 0 in the table either.
    EXPECT_FALSE(game->m_Quests.count(0));
    EXPECT_EQ(ilse->m_Shop.size(), 1u);
    const c_NPC* wenna = game->m_NPCs[1];
    // "Left" is not the exact word "left", so it gets 1, the code other than the one for left.
    EXPECT_EQ(wenna->Bubble, 1);
    EXPECT_TRUE(wenna->Board);
    EXPECT_EQ(wenna->Currency, 150);
    EXPECT_EQ(wenna->SecondResource, "npc_wenna2");
    EXPECT_EQ(wenna->Condition, 0);
    // Shops first, then converters: kind 2.
    ASSERT_EQ(wenna->m_Shop.size(), 3u);
    // The file has Shop 35, Convert 609, Shop 2. The list becomes 35, 2, 609, so positions in it
    // are not those in the file.
    EXPECT_EQ(wenna->m_Shop[1].item, 2);
    EXPECT_EQ(wenna->m_Shop[2].item, 609);
    EXPECT_EQ(wenna->m_ShopKind, c_NPC::kConverter);
    EXPECT_EQ(game->m_NPCs[2]->Condition, 9);
    EXPECT_TRUE(allStats().empty());
}

// Whether a shop is open is settled while the NPCs are read, by the quests the player has done by
// then.
TEST_F(ReaderTest, GatedShopsStayClosedUntilTheirQuest) {
    std::string npcs;
    // The ids run from 0 without a gap because an NPC whose id is not its place is reported. Only
    // numbers 8 and 30 get a shop, with the same goods, so any difference between them comes from
    // the gate.
    for (int i = 0; i <= 30; ++i)
        npcs += "<NPC id=\"" + std::to_string(i) + "\" Resource=\"r\" Name=\"n\" Bubble=\"left\">" +
                (i == 30 || i == 8 ? "<Shop item=\"2\" cost=\"1\"/>" : "") + "</NPC>";
    // This has to come before the NPCs are read, or NPC 8 would be closed too.
    user->m_BigData.m_QuestCompleted[126] = 1;
    read(Objects, root("<Objects>" + object(2) + "</Objects>"));
    read(NPCs, root("<Npcs>" + npcs + "</Npcs>"));
    EXPECT_EQ(game->m_NPCs[30]->m_ShopKind, c_NPC::kNoShop);  // quest 305 not done
    EXPECT_EQ(game->m_NPCs[8]->m_ShopKind, c_NPC::kShop);     // quest 126 done
}

// A tutorial's rectangle is given in unscaled units from an edge or the middle of the screen, and
// the reader turns it into pixels. The four tutorials cover no rectangle and the three anchors in
// each direction.
TEST_F(ReaderTest, TutorialsAndTheirRectangles) {
    // The screen size and the interface scale enter into the rectangles, so both are set before
    // the read.
    vx::Director::getInstance()->setFrameSize(1024, 768);
    g_GlobalScalingInterface = 2;
    read(Tutorials, root(R"(
        <tutorials>
          <tutorial id="0" Next="-1" posY="120" noflash="true" SlowOutput="true">
            <text value="tut0"/><trigger name="aftercreate" value="800" value2="3" valuetext="x"/>
          </tutorial>
          <tutorial id="1" Next="11" topleftX="0" topleftY="10" bottomrightX="100" bottomrightY="30"
                    posxrelative="centre" posyrelative="top"><text value="tut1"/><trigger name="GameStart"/></tutorial>
          <tutorial id="2" topleftX="10" topleftY="10" bottomrightX="60" bottomrightY="40" posxrelative="left"
                    posyrelative="bottom"><text value="tut2"/></tutorial>
          <tutorial id="3" topleftX="10" topleftY="0" bottomrightX="60" bottomrightY="100" posxrelative="right"
                    posyrelative="middle"><text value="tut3"/><trigger name="enterzone" valuetext="0_glimmer_cave"/>
          </tutorial>
        </tutorials>)"));
    // The scale is put back before the checks, which shows that the stored rectangles are finished
    // pixels.
    g_GlobalScalingInterface = 1;
    ASSERT_EQ(game->m_Tutorials.size(), 4u);
    const c_TutorialList* t0 = game->m_Tutorials[0];
    EXPECT_EQ(t0->m_Id, 0);
    EXPECT_EQ(t0->Next, -1);
    EXPECT_EQ(t0->posY, 120);
    EXPECT_TRUE(t0->noflash && t0->SlowOutput);
    EXPECT_EQ(t0->m_TextKey, "tut0");
    // Trigger codes start at 1, so 0 is free for no known trigger.
    EXPECT_EQ(t0->m_Trigger, 4);
    EXPECT_EQ(t0->value, 800);
    EXPECT_EQ(t0->value2, 3);
    EXPECT_EQ(t0->valuetext, "x");
    // posY alone does not make a rectangle.
    EXPECT_FALSE(t0->m_HasRect);
    const c_TutorialList* t1 = game->m_Tutorials[1];
    EXPECT_EQ(t1->m_Trigger, 0);  // names match exactly
    EXPECT_TRUE(t1->m_HasRect);
    // The order is left, top, right, bottom. For centre x is counted from 50 around the middle of
    // the screen: (0 - 50) * 2 + 512 = 412 and (100 - 50) * 2 + 512 = 612. For top y is just
    // scaled: 10 * 2 = 20 and 30 * 2 = 60.
    const int r1[] = {412, 20, 612, 60};
    // left scales x as it is, 10 * 2 and 60 * 2. bottom measures up from the lower edge, so y
    // gives 748 and then 688, and the second value is the smaller one.
    const int r2[] = {20, 768 - 20, 120, 768 - 80};
    // right measures inwards from the right edge, giving 1004 and then 904. middle does for y what
    // centre does for x, around 384, giving 284 and 484.
    const int r3[] = {1024 - 20, (0 - 50) * 2 + 384, 1024 - 120, (100 - 50) * 2 + 384};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t1->m_Rect[i], r1[i]) << i;
        EXPECT_EQ(game->m_Tutorials[2]->m_Rect[i], r2[i]) << i;
        EXPECT_EQ(game->m_Tutorials[3]->m_Rect[i], r3[i]) << i;
    }
    // An absent Next reads as 0, not as the -1 that tutorial 0 has to write out.
    EXPECT_EQ(game->m_Tutorials[2]->Next, 0);
    EXPECT_EQ(game->m_Tutorials[3]->m_Trigger, 6);
    EXPECT_EQ(game->m_Tutorials[3]->valuetext, "0_glimmer_cave");
    // The names are stored from index 0 and the codes from 1. Looking each name up must give its
    // own place back, so a name entered twice would fail at its second place.
    for (int code = 1; code <= c_TutorialList::kTriggerCount; ++code)
        EXPECT_EQ(c_TutorialList::TriggerCode(c_TutorialList::kTriggerNames[code - 1]), code);
    // This fixes the far end of the table: index 32, code 33. A name slipped in before it would
    // shift the codes after it.
    EXPECT_STREQ(c_TutorialList::kTriggerNames[32], "firstteleport");
    EXPECT_TRUE(allStats().empty());
}

// A hint has one field per kind of trigger and of completion, and the type word chooses which one
// takes the value. The rest must stay at -1.
TEST_F(ReaderTest, HintsAndTheirTriggers) {
    read(Helps, root(R"(
        <helps>
          <help id="11"><text1 value="help_11_1"/><text2 value="help_11_2"/>
            <trigger type="Quest" value="12"/><completed type="Object" value="609"/>
            <Corner TopLeftX="1" TopLeftY="2" BottomRightX="3" BottomRightY="4"/>
            <Location X="42" Y="27" Size="1"/><Location X="5" Y="6" Size="2"/>
          </help>
          <note id="12"><text1 value="help_12_1"/><trigger type="Help" value="11"/><completed type="Spawn" value="3"/>
          </note>
          <help id="13"><text1 value="a"/><Corner TopLeftX="1"/><Location X="1" Y="1" Size="1"/></help>
          <help id="14"><trigger type="quest" value="1"/><completed type="Zone" value="152"/></help>
          <help id="11"><text1 value="later"/></help>
        </helps>
        <helps><help id="20"/></helps>)"));
    // Ids 11 to 14 remain: the note counts as a record after the first help, and the second id 11
    // gives way to the first.
    ASSERT_EQ(game->m_Helps.size(), 4u);
    const c_HelpList* h = game->m_Helps.at(11);
    EXPECT_EQ(*h->m_Text1, "help_11_1");
    EXPECT_EQ(*h->m_Text2, "help_11_2");
    EXPECT_EQ(h->m_TriggerQuest, 12);
    // One hint fills one trigger and one completion field; these samples from both groups show
    // that the value did not spill into a neighbour.
    for (int other : {h->m_TriggerObject, h->m_TriggerMonster, h->m_TriggerCondition, h->m_TriggerZone,
                      h->m_TriggerHelp, h->m_CompletedQuest, h->m_CompletedSpawn})
        EXPECT_EQ(other, -1);
    EXPECT_EQ(h->m_CompletedObject, 609);
    // The corner is stored in the order TopLeftX, TopLeftY, BottomRightX, BottomRightY, so index 3
    // is the last of them.
    EXPECT_EQ(h->m_ZoneCorner[3], 4);
    ASSERT_EQ(h->m_Locations.size(), 2u);
    EXPECT_EQ(h->m_Locations[0].X, 42);
    const c_HelpList* h12 = game->m_Helps.at(12);
    EXPECT_EQ(h12->m_TriggerHelp, 11);
    EXPECT_EQ(h12->m_CompletedSpawn, 3);
    // An absent second text is a null pointer, unlike the first hint's, which can be dereferenced.
    EXPECT_FALSE(h12->m_Text2);
    // Without a trigger the corner and locations are not read.
    const c_HelpList* h13 = game->m_Helps.at(13);
    EXPECT_EQ(h13->m_ZoneCorner[0], -1);
    EXPECT_TRUE(h13->m_Locations.empty());
    EXPECT_EQ(h13->m_TriggerQuest, -1);
    EXPECT_EQ(game->m_Helps.at(14)->m_TriggerQuest, -1);  // "quest" is no type word
    // The completion is read even when the trigger's type word is unknown, and the hint is kept.
    EXPECT_EQ(game->m_Helps.at(14)->m_CompletedZone, 152);
    EXPECT_FALSE(game->m_Helps.count(20));  // only the first helps element is read
    EXPECT_TRUE(allStats().empty());
}

// Entrances sit in a table indexed by their id, unlike the catalogues that keep the first record
// of an id. Chests are a plain list in file order.
TEST_F(ReaderTest, GameDataTables) {
    read(GameData, root(R"(
        <MapsEntrance>
          <Map id="1" Name="0_house1_intro" PosX="30" PosY="23"/>
          <Map id="150" Name="0_house1" PosX="30" PosY="23"/>
          <Map id="150" Name="0_house1b" PosX="31" PosY="24"/>
          <Other id="151" Name="x"/>
        </MapsEntrance>
        <SecretChests><Chest condition="300" MapID="0" PosX="50" PosY="60"/><Chest/></SecretChests>
        <version value="demo-1"/>)"));
    EXPECT_EQ(game->m_MapEntrances[1].Name, "0_house1_intro");
    EXPECT_EQ(game->m_MapEntrances[150].Name, "0_house1b");  // the later one wins
    EXPECT_EQ(game->m_MapEntrances[150].PosX, 31);
    // In this table another element name is not read as a record, even after the first Map. The
    // slot keeps an empty name, while its id is already set to its own index.
    EXPECT_EQ(game->m_MapEntrances[151].Name, "");
    EXPECT_EQ(game->m_MapEntrances[151].id, 151);
    // The result points into the table itself and is not a copy.
    EXPECT_EQ(game->GetMapEntranceInfoFromName("0_house1b"), &game->m_MapEntrances[150]);
    // The name went away with the record that was overwritten, so the search must not find it any
    // more.
    EXPECT_FALSE(game->GetMapEntranceInfoFromName("0_house1"));
    ASSERT_EQ(game->m_SecretChests.size(), 2u);
    EXPECT_EQ(game->m_SecretChests[0].PosY, 60);
    // A chest without attributes is still added, with zeros.
    EXPECT_EQ(game->m_SecretChests[1].condition, 0);
    EXPECT_EQ(game->m_Version, "demo-1");
    EXPECT_TRUE(allStats().empty());

    // The two empty tables are given because their absence would be reported.
    read(GameData, root("<MapsEntrance/><SecretChests/>"));
    EXPECT_EQ(game->m_Version, "demo-1");  // kept: no version element
    // A new scene has not read any version yet, so it shows the value that holds before a file
    // gives one.
    auto* fresh = new c_Game("game");
    // The fixture's read works on its own scene, so the reader is set up by hand here. The path is
    // the name it uses for the text.
    c_CatalogueReader reader("tolm_scenes/game.data");
    reader.LoadText(root("<MapsEntrance/><SecretChests/>"));
    fresh->ReadGameData(reader);
    EXPECT_EQ(fresh->m_Version, "1");
    fresh->release();
}

// One bad record in a file of good ones: reported, skipped, the rest kept, nothing else touched.
TEST_F(ReaderTest, BadRowsAreReportedAndSkipped) {
    // Good records that the rows put in front of the bad one, so that its references to objects 1,
    // 2 and 150 can be found and the one fault is the row's own.
    const std::string objects = "<Objects>" + object(1) + object(2) + object(150) + "</Objects>";
    const std::string monsters = R"(<Monsters><Monster id="1" Resource="m" Label="m"/></Monsters>)";
    const std::string quests = R"(<Quests><Quest id="1" Text="q1"/></Quests>)";
    // Rows for ids put the first id outside the range beside the last inside it, such as 1000 and
    // 999 for quests or 150 and 149 for monsters. If a range changes, both numbers have to move.
    const struct {
        const char* what;
        Kind kind;
        // The bad record mostly stands before a good one, so a reader that stopped at the fault
        // would lose the good one and fail.
        std::string body;
        // The wrong ids, unknown references, broken records and values out of range have separate
        // report names. Most out-of-range values are brought to the nearest limit and the record
        // is kept: Timer 200 becomes 100 and Damage -500 becomes -100. A negative ingredient
        // amount instead drops its plan.
        const char* stat;
        // States what must remain. How much is dropped depends on the row: an unknown drop, shop
        // item or NPC quest costs just that entry, a tile without a name costs the whole spawn,
        // and an NPC out of place is reported but kept.
        std::function<bool(c_Game&)> kept;
    } rows[] = {
        {"object id 1000", Objects, "<Objects>" + object(1000) + object(1) + "</Objects>", "WrongCatalogueID",
         [](c_Game& g) { return g.FindObject(1) && g.m_Objects.size() == 1; }},
        {"object id -1", Objects, "<Objects>" + object(-1) + object(1) + "</Objects>", "WrongCatalogueID",
         [](c_Game& g) { return g.m_Objects.size() == 1; }},
        {"object without Resource", Objects, R"(<Objects><Object id="3" Label="l"/>)" + object(1) + "</Objects>",
         "BadCatalogueRecord", [](c_Game& g) { return g.FindObject(1) && !g.FindObject(3); }},
        {"object without Label", Objects, R"(<Objects><Object id="3" Resource="r"/>)" + object(1) + "</Objects>",
         "BadCatalogueRecord", [](c_Game& g) { return g.FindObject(1) && !g.FindObject(3); }},
        {"seed timer 200", Objects, "<Objects>" + object(35, R"(Timer="200")") + "</Objects>", "BadCatalogueValue",
         [](c_Game& g) { return g.FindObject(35) && g.FindObject(35)->Timer == 100; }},
        {"seed timer -5", Objects, "<Objects>" + object(35, R"(Timer="-5")") + "</Objects>", "BadCatalogueValue",
         [](c_Game& g) { return g.FindObject(35)->Timer == 0; }},
        {"spawn id 6000", Objects,
         objects + R"(<Spawns map="mainmap"><Spawn id="6000" ObjectId="1"/><Spawn id="5" ObjectId="1"/></Spawns>)",
         "WrongCatalogueID", [](c_Game& g) { return g.FindSpawn(5) && !g.FindSpawn(6000); }},
        {"spawn id -9", Objects,
         objects + R"(<Spawns map="mainmap"><Spawn id="-9" ObjectId="1"/><Spawn id="5" ObjectId="1"/></Spawns>)",
         "WrongCatalogueID", [](c_Game& g) { return g.FindSpawn(5) && !g.FindSpawn(-9); }},
        {"spawn of an unknown object", Objects,
         objects + R"(<Spawns map="mainmap"><Spawn id="4" ObjectId="7"/><Spawn id="5" ObjectId="1"/></Spawns>)",
         "UnknownCatalogueID", [](c_Game& g) { return g.FindSpawn(5) && !g.FindSpawn(4); }},
        {"spawns without map", Objects,
         objects + R"(<Spawns><Spawn id="4" ObjectId="1"/></Spawns><Spawns map="m"><Spawn id="5" ObjectId="1"/></Spawns>)",
         "BadCatalogueRecord", [](c_Game& g) { return g.FindSpawn(5) && !g.FindSpawn(4); }},
        {"tile without a name", Objects,
         objects + R"(<Spawns map="m"><Spawn id="4" ObjectId="1"><tilePossible/></Spawn><Spawn id="5" ObjectId="1"/></Spawns>)",
         "BadCatalogueRecord", [](c_Game& g) { return g.FindSpawn(5) && !g.FindSpawn(4); }},
        {"seed slot 50", Objects, R"(<seeds><seed id="50"/><seed id="49"/></seeds>)", "WrongCatalogueID",
         [](c_Game& g) { return g.m_Seeds.size() == 1 && g.m_Seeds[0]->m_Id == 49; }},
        {"plan id 200", Objects,
         objects + R"(<plans><plan id="200" name="p" create="1"/><plan id="199" name="p" create="1"/></plans>)",
         "WrongCatalogueID", [](c_Game& g) { return g.m_Recipes.size() == 1 && g.m_Recipes[0]->id == 199; }},
        {"plan without name", Objects, objects + R"(<plans><plan id="1" create="1"/><plan id="2" name="p" create="1"/></plans>)",
         "BadCatalogueRecord", [](c_Game& g) { return g.m_Recipes.size() == 1 && g.m_Recipes[0]->id == 2; }},
        {"plan of an unknown object", Objects,
         objects + R"(<plans><plan id="1" name="p" create="9"/><plan id="2" name="p" create="1"/></plans>)",
         "UnknownCatalogueID", [](c_Game& g) { return g.m_Recipes.size() == 1; }},
        {"plan with an unknown ingredient", Objects,
         objects + R"(<plans><plan id="1" name="p" create="1"><ingredient id="2"/><ingredient id="9"/></plan>
                       <plan id="2" name="p" create="1"/></plans>)",
         "UnknownCatalogueID", [](c_Game& g) { return g.m_Recipes.size() == 1 && g.m_Recipes[0]->id == 2; }},
        {"monster id 150", Monsters,
         R"(<Monsters><Monster id="150" Resource="m" Label="m"/><Monster id="149" Resource="m" Label="m"/></Monsters>)",
         "WrongCatalogueID", [](c_Game& g) { return g.m_Monsters.size() == 1 && g.FindMonster(149); }},
        {"monster without Resource", Monsters, R"(<Monsters><Monster id="2" Label="m"/><Monster id="1" Resource="m" Label="m"/></Monsters>)",
         "BadCatalogueRecord", [](c_Game& g) { return g.m_Monsters.size() == 1; }},
        {"drop of an unknown object", Monsters,
         R"(<Monsters><Monster id="1" Resource="m" Label="m"><drop id="9" chance="50"/><drop id="2" chance="10"/></Monster></Monsters>)",
         "UnknownCatalogueID", [](c_Game& g) { return g.FindMonster(1)->m_DropIds == std::vector<int>{2}; }},
        {"monster spawn id 6000", Monsters,
         monsters + R"(<Spawns map="m"><Spawn id="6000" MonsterId="1"/><Spawn id="3" MonsterId="1"/></Spawns>)",
         "WrongCatalogueID", [](c_Game& g) { return g.FindMonsterSpawn(3) && !g.FindMonsterSpawn(6000); }},
        {"spawn of an unknown monster", Monsters,
         monsters + R"(<Spawns map="m"><Spawn id="2" MonsterId="77"/><Spawn id="3" MonsterId="1"/></Spawns>)",
         "UnknownCatalogueID", [](c_Game& g) { return g.FindMonsterSpawn(3) && !g.FindMonsterSpawn(2); }},
        {"quest id 1000", NPCs, R"(<Quests><Quest id="1000" Text="q"/><Quest id="999" Text="q"/></Quests>)",
         "WrongCatalogueID", [](c_Game& g) { return g.m_Quests.size() == 1 && g.m_Quests.count(999); }},
        {"quest without Text", NPCs, R"(<Quests><Quest id="2"/><Quest id="1" Text="q"/></Quests>)", "BadCatalogueRecord",
         [](c_Game& g) { return g.m_Quests.size() == 1; }},
        {"condition without Type", NPCs,
         R"(<Quests><Quest id="1" Text="q"><Condition Value="3"/><Condition Type="QuestCompleted" Value="4"/></Quest></Quests>)",
         "BadCatalogueRecord",
         [](c_Game& g) { return g.m_Quests.at(1)->m_ConditionTypes[0] == 1 && g.m_Quests.at(1)->m_ConditionTypes[1] == -1; }},
        {"reward of an unknown object", NPCs,
         R"(<Quests><Quest id="1" Text="q"><Reward ObjectID="9" Quantity="2"/></Quest></Quests>)", "UnknownCatalogueID",
         [](c_Game& g) { return g.m_Quests.at(1)->m_RewardObject == -1; }},
        {"NPC without Name", NPCs, R"(<Npcs><NPC id="0" Resource="r" Bubble="left"/></Npcs>)", "BadCatalogueRecord",
         [](c_Game& g) { return g.m_NPCs.empty(); }},
        {"NPC without Bubble", NPCs, R"(<Npcs><NPC id="0" Resource="r" Name="n"/><NPC id="0" Resource="r" Name="n" Bubble="b"/></Npcs>)",
         "BadCatalogueRecord", [](c_Game& g) { return g.m_NPCs.size() == 1; }},
        {"NPC id out of place", NPCs, R"(<Npcs><NPC id="3" Resource="r" Name="n" Bubble="b"/></Npcs>)", "WrongCatalogueID",
         [](c_Game& g) { return g.m_NPCs.size() == 1; }},
        {"NPC id 150", NPCs, R"(<Npcs><NPC id="150" Resource="r" Name="n" Bubble="b"/></Npcs>)", "WrongCatalogueID",
         [](c_Game& g) { return g.m_NPCs.empty(); }},
        {"NPC with an unknown quest", NPCs,
         quests + R"(<Npcs><NPC id="0" Resource="r" Name="n" Bubble="b"><Quest id="4"/><Quest id="1"/></NPC></Npcs>)",
         "UnknownCatalogueID", [](c_Game& g) { return g.m_NPCs[0]->m_Quests == std::vector<int>{1}; }},
        {"NPC selling an unknown object", NPCs,
         R"(<Npcs><NPC id="0" Resource="r" Name="n" Bubble="b"><Shop item="9" cost="1"/><Shop item="2" cost="1"/></NPC></Npcs>)",
         "UnknownCatalogueID", [](c_Game& g) { return g.m_NPCs[0]->m_Shop.size() == 1; }},
        {"tutorial id 50", Tutorials,
         R"(<tutorials><tutorial id="50"><text value="t"/></tutorial><tutorial id="0"><text value="t"/></tutorial></tutorials>)",
         "WrongCatalogueID", [](c_Game& g) { return g.m_Tutorials.size() == 1; }},
        {"tutorial id out of place", Tutorials, R"(<tutorials><tutorial id="4"><text value="t"/></tutorial></tutorials>)",
         "WrongCatalogueID", [](c_Game& g) { return g.m_Tutorials.size() == 1; }},
        {"tutorial without text", Tutorials,
         R"(<tutorials><tutorial id="0"><text/></tutorial><tutorial id="0"><text value="t"/></tutorial></tutorials>)",
         "BadCatalogueRecord", [](c_Game& g) { return g.m_Tutorials.size() == 1; }},
        {"trigger without name", Tutorials,
         R"(<tutorials><tutorial id="0"><text value="t"/><trigger value="3"/></tutorial></tutorials>)", "BadCatalogueRecord",
         [](c_Game& g) { return g.m_Tutorials.empty(); }},
        {"rectangle without its edges", Tutorials,
         R"(<tutorials><tutorial id="0" topleftX="1" posxrelative="left"><text value="t"/></tutorial></tutorials>)",
         "BadCatalogueRecord", [](c_Game& g) { return g.m_Tutorials.empty(); }},
        {"hint id 250", Helps, R"(<helps><help id="250"/><help id="249"/></helps>)", "WrongCatalogueID",
         [](c_Game& g) { return g.m_Helps.size() == 1 && g.m_Helps.count(249); }},
        {"hint trigger without completion", Helps,
         R"(<helps><help id="1"><trigger type="Quest" value="2"/></help><help id="2"/></helps>)", "BadCatalogueRecord",
         [](c_Game& g) { return g.m_Helps.size() == 1 && g.m_Helps.count(2); }},
        {"hint trigger without type", Helps,
         R"(<helps><help id="1"><trigger value="2"/><completed type="Quest"/></help><help id="2"/></helps>)",
         "BadCatalogueRecord", [](c_Game& g) { return g.m_Helps.size() == 1; }},
        {"no helps element", Helps, R"(<help id="1"/>)", "BadCatalogueRecord", [](c_Game& g) { return g.m_Helps.empty(); }},
        {"monster level 1000", Monsters, R"(<Monsters><Monster id="1" Resource="m" Label="m" Level="1000" Damage="-500"/></Monsters>)",
         "BadCatalogueValue",
         [](c_Game& g) { return g.FindMonster(1)->Level == 100 && g.FindMonster(1)->Damage == -100; }},
        {"drop of a huge quantity", Monsters,
         R"(<Monsters><Monster id="1" Resource="m" Label="m"><drop id="2" chance="5" Nb="2000000000"/></Monster></Monsters>)",
         "BadCatalogueValue", [](c_Game& g) { return g.FindMonster(1)->m_DropQuantities == std::vector<int>{30000}; }},
        {"spawn timer beyond never", Monsters,
         monsters + R"(<Spawns map="m"><Spawn id="3" MonsterId="1" timer="2147483647"/></Spawns>)", "BadCatalogueValue",
         [](c_Game& g) { return g.FindMonsterSpawn(3)->timer == c_SpawnMonster::kNever; }},
        {"seed stages beyond a byte", Objects, "<Objects>" + object(35, R"(NbSteps="200")") + "</Objects>",
         "BadCatalogueValue", [](c_Game& g) { return g.FindObject(35)->NbSteps == 127; }},
        {"plan taking a negative count", Objects,
         objects + R"(<plans><plan id="1" name="p" create="1"><ingredient id="2" Nb="-3"/></plan><plan id="2" name="p" create="1"/></plans>)",
         "BadCatalogueValue", [](c_Game& g) { return g.m_Recipes.size() == 1 && g.m_Recipes[0]->id == 2; }},
        {"reward of a huge quantity", NPCs,
         R"(<Quests><Quest id="1" Text="q"><Reward ObjectID="2" Quantity="-2147483648"/></Quest></Quests>)",
         "BadCatalogueValue", [](c_Game& g) { return g.m_Quests.at(1)->m_RewardQuantity == -30000; }},
        {"map entrance 170", GameData,
         R"(<MapsEntrance><Map id="170" Name="x"/><Map id="-1" Name="y"/><Map id="2" Name="z"/></MapsEntrance><SecretChests/>)",
         "WrongCatalogueID", [](c_Game& g) { return g.m_MapEntrances[2].Name == "z"; }},
        {"map entrance without Name", GameData,
         R"(<MapsEntrance><Map id="3"/><Map id="2" Name="z"/></MapsEntrance><SecretChests/>)", "BadCatalogueRecord",
         [](c_Game& g) { return g.m_MapEntrances[2].Name == "z" && g.m_MapEntrances[3].Name.empty(); }},
        {"game data without tables", GameData, R"(<version value="v"/>)", "BadCatalogueRecord",
         [](c_Game& g) { return g.m_Version == "v"; }},
    };
    for (const auto& row : rows) {
        // Both the catalogues and the reports are cleared, so a row is judged by its own text
        // alone.
        game->ReleaseCatalogues();
        vx::Journal::clearAll();
        // The other kinds refer to objects 1 and 2 in drops, rewards and shops, so these are read
        // first. Rows of kind Objects bring their own, as an extra read would blur what they
        // expect to be left.
        if (row.kind != Objects) read(Objects, root("<Objects>" + object(1) + object(2) + "</Objects>"));
        read(row.kind, root(row.body));
        // At least one and not exactly one, since a row may hold two faults: the map entrance row
        // has ids 170 and -1.
        EXPECT_GE(stats(row.stat), 1u) << row.what;
        EXPECT_TRUE(row.kept(*game)) << row.what;
        for (const std::string& line : allStats()) {
            EXPECT_NE(line.find(":"), std::string::npos) << row.what << ": " << line;  // names file and line
        }
    }
}

// A file that is not well formed is given up as a whole. Records before the fault are not kept, in
// contrast to a bad record in a well-formed file, which costs only itself.
TEST_F(ReaderTest, MalformedFilesGiveEmptyCatalogues) {
    // Deep enough to overflow the stack if the parser were let recurse; values that look like the
    // end of a self-closed tag hide the nesting from a count of the markup.
    std::string nested = "<root><Objects>";
    for (int i = 0; i < 200000; ++i) nested += "<a b=\"/>\">";
    // A sound object at the bottom of the nesting. It must not turn up in the catalogue.
    nested += object(1);
    // The tags are closed properly, so the depth is the one thing wrong with this text.
    for (int i = 0; i < 200000; ++i) nested += "</a>";
    nested += "</Objects></root>";
    // The texts are written without the root helper, as it would close what is meant to stay open.
    // The last row is well formed but has another top element than root, which counts as the same
    // fault.
    const struct {
        Kind kind;
        std::string text;
    } rows[] = {
        {Objects, "<root><Objects>" + object(1) + "<Object id=\"2\" Resource=\"x\""},
        {Objects, nested},
        {Monsters, "<root><Monsters><Monster id=\"1\" Resource=\"m\" Label=\"m\"></Monsters></root>"},
        {NPCs, "<root><Quests><Quest id=\"1\" Text=\"q\"/></Quests><Npcs><NPC id=\"0\"></root>"},
        {Tutorials, "<root><tutorials><tutorial id=\"0\"><text value=\"t\"/></tutorial></tutorials>&"},
        {Helps, "<?xml?><root><helps><help id=\"1\"/></helps>"},
        {GameData, "<root><MapsEntrance><Map id=\"1\" Name=\"a\"/></MapsEntrance><version value=\"v\"></root>"},
        {Objects, "<notroot><Objects>" + object(1) + "</Objects></notroot>"},
    };
    for (const auto& row : rows) {
        game->ReleaseCatalogues();
        vx::Journal::clearAll();
        read(row.kind, row.text);
        // Exactly one report per text: the reader stops at the fault and does not add reports
        // about records.
        EXPECT_EQ(stats("BadCatalogueFile"), 1u) << row.text;
        EXPECT_TRUE(game->m_Objects.empty() && game->m_Monsters.empty() && game->m_Quests.empty() &&
                    game->m_NPCs.empty() && game->m_Tutorials.empty() && game->m_Helps.empty())
            << row.text;
        // The entrances are a fixed table and not a container that can be empty, so slot 1 is
        // looked at: the GameData row names it "a", and that must not have been taken.
        EXPECT_EQ(game->m_MapEntrances[1].Name, "") << row.text;
    }
    // The report names the file and the line of the fault.
    game->ReleaseCatalogues();
    vx::Journal::clearAll();
    // The text breaks off inside the second object's tag, after one good object.
    read(Objects, "<root>\n<Objects>\n" + object(1) + "\n<Object id=\"2\"\n");
    ASSERT_EQ(allStats().size(), 1u);
    EXPECT_NE(allStats()[0].find("tolm_scenes/objects.data:"), std::string::npos) << allStats()[0];
}

TEST_F(ReaderTest, ReportsNameTheFileAndLine) {
    read(Objects, root("<Objects>\n" + object(1) + "\n\n<Object id=\"3\" Label=\"x\"/>\n</Objects>"));
    ASSERT_EQ(allStats().size(), 1u);
    // The document starts with the declaration line and "<root>".
    EXPECT_NE(allStats()[0].find("tolm_scenes/objects.data:6: Object without Resource"), std::string::npos)
        << allStats()[0];
}

// This goes through a file on disk and InitObjects, not through a text handed to the reader, so
// the line count is also checked on that path.
TEST_F(ReaderTest, ReportsOfAFileNameItsLine) {
    const std::string text = root("<Objects>\n" + object(1) + "\n<Object\nid=\"2000\" Resource=\"r\" Label=\"l\"/>\n</Objects>");
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::string dir = vx::FileUtils::instance().assetRoot() + "/tolm_scenes";
    // The directory may not exist yet, and the write below needs it.
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(vx::FileUtils::instance().writeDataToFile(bytes, dir + "/objects.data"));
    game->InitObjects();
    // The good object is kept, so the file was found and read, and the single report is about the
    // bad record.
    EXPECT_TRUE(game->FindObject(1));
    ASSERT_EQ(allStats().size(), 1u);
    // The newline after the element's name still counts, though the reader wrote over it.
    EXPECT_NE(allStats()[0].find("tolm_scenes/objects.data:5: Object id 2000 outside 0..999"), std::string::npos)
        << allStats()[0];
}

// The loaders are called without laying out any file. A missing file must leave its catalogue
// empty and let the game go on.
TEST_F(ReaderTest, MissingFilesGiveEmptyCatalogues) {
    game->InitObjects();
    game->InitMonsters();
    game->LoadTutorials();
    game->LoadHelp();
    game->InitNPCs();
    EXPECT_TRUE(game->m_Objects.empty() && game->m_Monsters.empty() && game->m_NPCs.empty() &&
                game->m_Tutorials.empty() && game->m_Helps.empty());
    // Each missing file is said, by name.
    const std::vector<std::string> seen = allStats();
    // Together with the search below for one line per file, the total of five rules out any
    // further report.
    EXPECT_EQ(seen.size(), 5u);
    for (const char* file : {"objects", "monsters", "tutorial", "help", "NPC"}) {
        const std::string line = std::string("BadCatalogueFile tolm_scenes/") + file + ".data is missing or empty";
        // The text must stand at the start of the report, so a mention of the file later in some
        // other line does not count.
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [&](const std::string& s) { return s.find(line) == 0; }), 1)
            << line;
    }
}

// One set read over elements whose attributes come in changing orders, with repeats, unknown and
// look-alike names: each element's values are its own, and of two equal names the first counts.
TEST(AttributeSet, EveryElementReadsItsOwnValuesWhateverTheOrder) {
    // A name's place in this list is its slot, by which values are asked for. The list holds pairs
    // that are easy to mix up: "a" is the start of "ab", and the 17-letter name differs from one
    // in the rows only in its last letter.
    c_AttributeSet set{"id", "posX", "posY", "timer", "posRandom", "Time", "a", "ab", "abcdefghijklmnopq"};
    // The rows go from a full element to ones with gaps, another order and no attributes, so a
    // value kept from the element before would show up as one that should be absent.
    const struct {
        const char* element;
        std::vector<std::pair<const char*, const char*>> expected;  // name, value (null: absent)
    } rows[] = {
        {R"(<e id="1" posX="2" posY="3" timer="4"/>)", {{"id", "1"}, {"posX", "2"}, {"timer", "4"}, {"Time", nullptr}}},
        {R"(<e id="5" timer="6" posRandom="true"/>)", {{"id", "5"}, {"posX", nullptr}, {"timer", "6"}, {"posRandom", "true"}}},
        {R"(<e posY="7" id="8"/>)", {{"id", "8"}, {"posY", "7"}, {"timer", nullptr}}},
        {R"(<e id="9" id="10" time="x" Time="night"/>)", {{"id", "9"}, {"Time", "night"}}},
        {R"(<e unknown="1" posX="11" ab="12" a="13" abcdefghijklmnopq="14" abcdefghijklmnopr="15"/>)",
         {{"posX", "11"}, {"a", "13"}, {"ab", "12"}, {"abcdefghijklmnopq", "14"}, {"id", nullptr}}},
        {R"(<e/>)", {{"id", nullptr}, {"posX", nullptr}}},
        {R"(<e id="16" posX="17" posY="18" timer="19"/>)", {{"id", "16"}, {"posX", "17"}, {"posY", "18"}, {"timer", "19"}}},
    };
    // The same names in the same order as given to the set; a change to one list has to be made in
    // the other.
    const char* names[] = {"id", "posX", "posY", "timer", "posRandom", "Time", "a", "ab", "abcdefghijklmnopq"};
    auto slotOf = [&](const char* name) {
        for (int i = 0; i < 9; ++i)
            if (std::string(names[i]) == name) return i;
        return -1;
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads with the guesses the first left
        for (const auto& row : rows) {
            // A fresh copy for each parse, because rapidxml writes into the text it parses. The
            // copy is declared before the document since the nodes point into it and it must live
            // longer.
            std::string text = row.element;
            rapidxml::xml_document<> doc;
            doc.parse<0>(text.data());
            // The same set is used again without clearing, so Read itself must replace what the
            // last element left.
            set.Read(doc.first_node());
            for (const auto& [name, value] : row.expected) {
                const int slot = slotOf(name);
                if (value) {
                    ASSERT_TRUE(set.Has(slot)) << row.element << " " << name;
                    EXPECT_STREQ(set.Text(slot), value) << row.element << " " << name;
                } else {
                    // An absent name is tested in three ways: Has is false, Text is null and Int
                    // gives back the caller's default. The default -7 is used because no row has
                    // it as a value.
                    EXPECT_FALSE(set.Has(slot)) << row.element << " " << name;
                    EXPECT_EQ(set.Text(slot), nullptr);
                    EXPECT_EQ(set.Int(slot, -7), -7);
                }
            }
        }
    }
    // The last element read had an id, so slot 0 was filled. Reading no element must empty it.
    set.Read(nullptr);
    EXPECT_FALSE(set.Has(0));
}

// The search of many sections at once finds what a search of each in turn finds.
TEST(CatalogueSections, FirstOfEachMatchesASearchOfEachInTurn) {
    std::string text = "<root>";
    // The sections place the first r at the front, further back, or nowhere. Others have no
    // children, begin with text, or hold the look-alikes "rr" and "R", which must not match.
    const char* sections[] = {"<s><r/><x/></s>", "<s><x/><x/></s>", "<s><x/><x/><x/><r a='1'/><r/></s>", "<s/>",
                              "<s><x/><r a='2'/></s>", "<s>text<x/></s>", "<s><rr/><R/><x/><x/><x/><r a='3'/></s>",
                              "<s><r/></s>", "<s><x/></s>"};
    for (const char* s : sections) text += s;
    text += "</root>";
    rapidxml::xml_document<> doc;
    doc.parse<0>(text.data());
    std::vector<c_CatalogueReader::Node*> parents, firsts;
    for (auto* s = doc.first_node()->first_node(); s; s = s->next_sibling()) parents.push_back(s);
    // A missing parent is put in the middle to show that it gives a null result at its own index
    // and does not shift the results after it.
    parents.insert(parents.begin() + 2, nullptr);
    c_CatalogueReader::FirstOfEach(parents, "r", firsts);
    ASSERT_EQ(firsts.size(), parents.size());
    for (size_t i = 0; i < parents.size(); ++i)
        EXPECT_EQ(firsts[i], parents[i] ? parents[i]->first_node("r") : nullptr) << "section " << i;
    // Index 3 is the section with three x before its r, moved up one by the null put in before it.
    // This makes sure that the comparison above did not just match nulls with nulls.
    EXPECT_NE(firsts[3], nullptr);
}
