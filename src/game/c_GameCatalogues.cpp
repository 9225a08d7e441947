// The gameplay scene's catalogues: reading the object, monster, tutorial, hint, quest and NPC files
// and the tables of the game data file into the scene's containers, and the small lookups on them.
//
// Records whose ids would index a fixed table outside its range, that name an object, monster or
// quest the catalogues do not hold, or that lack a required value are reported with the file and
// line and skipped; the rest of the file is read.
#include <array>
#include <cstring>

#include "core/Scales.h"
#include "game/CatalogueMath.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "game/c_HelpList.h"
#include "game/c_MonsterList.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "game/c_RecipeList.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"
#include "game/c_TutorialList.h"
#include "save/BigData.h"
#include "save/c_UserData.h"

namespace {

using XmlNode = rapidxml::xml_node<>;
using R = c_CatalogueReader;

// Each Init or Load method opens its file with a reader and passes that to the matching Read
// method, which can also be called with a reader that already holds text. The path of the game
// data file is not here, as LoadGameData makes it from the scene's name.
constexpr const char* kObjectsFile = "tolm_scenes/objects.data";
constexpr const char* kMonstersFile = "tolm_scenes/monsters.data";
constexpr const char* kNPCFile = "tolm_scenes/NPC.data";
constexpr const char* kTutorialFile = "tolm_scenes/tutorial.data";
constexpr const char* kHelpFile = "tolm_scenes/help.data";

// Statistics of bad records.
constexpr const char* kBadRecord = "BadCatalogueRecord";    // a required value is missing
// Also counts tutorial and NPC ids that differ from their place in the file; those records are
// reported but kept.
constexpr const char* kWrongId = "WrongCatalogueID";        // an id outside its table
constexpr const char* kUnknownId = "UnknownCatalogueID";    // names what no catalogue holds
// A value reported under this name is mostly moved to the nearest bound and used; an ingredient
// count out of range drops its whole plan instead.
constexpr const char* kBadValue = "BadCatalogueValue";      // a value the rules or the save cannot hold

// m_NPCNewQuest in the scene is a bitset of 150, so raising this bound needs a wider bitset too.
constexpr int kMaxNPCs = 150;  // the new-quest marks are kept per NPC id 0..149

// Bounds of values the formulas and the save hold: counts are 16-bit in the save, monster levels and
// damage modifiers feed powers and products, seed stages are saved in a signed byte.
constexpr int kMaxCount = 30000;
constexpr int kMaxMonsterLevel = 100;
constexpr int kMaxDamageModifier = 100;
constexpr int kMaxSeedSteps = 127;

// Kept out of line so that bounded, inlined at each value read, costs a comparison and a call that
// is rarely made.
[[gnu::noinline, gnu::cold]] void reportBounded(const c_CatalogueReader& reader, const XmlNode* node, const char* name,
                                               int v, int lo, int hi, const char* record, int id, int kept) {
    reader.Report(kBadValue, node, "%s %d %s %d outside %d..%d, kept at %d", record, id, name, v, lo, hi, kept);
}

// An integer kept within lo..hi; a value outside is reported.
[[gnu::always_inline]] inline int bounded(const c_CatalogueReader& reader, const XmlNode* node, const char* name, int v,
                                          int lo, int hi, const char* record, int id) {
    // With bounds 0..100, a level of 130 is kept at 100 and one of -5 at 0, both reported; 40
    // passes unchanged and silently.
    const int kept = Clamped(v, lo, hi);
    if (kept != v) [[unlikely]]
        reportBounded(reader, node, name, v, lo, hi, record, id, kept);
    return kept;
}
// Reads the attribute by name. Without the unnamed bool its parameters would be the same as those
// of the overload above, where the fourth is the value itself and not the stand-by for a missing
// attribute.
int bounded(const c_CatalogueReader& reader, const XmlNode* node, const char* name, int absent, int lo, int hi,
            const char* record, int id, bool /*byName*/) {
    return bounded(reader, node, name, R::Int(node, name, absent), lo, hi, record, id);
}
// Works on the values of the last Read of the set, so node must be the element that was read; it
// serves for the report alone. The value for a missing attribute goes through the same bounds.
int bounded(const c_CatalogueReader& reader, const XmlNode* node, const c_AttributeSet& a, int slot, int absent,
            int lo, int hi, const char* record, int id) {
    return bounded(reader, node, a.Name(slot), a.Int(slot, absent), lo, hi, record, id);
}

// A spawn timer: -1 or a count of seconds; beyond "never" it is never.
int spawnTimer(const c_CatalogueReader& reader, const XmlNode* node, const c_AttributeSet& a, int slot,
               const char* record, int id) {
    // The lower bound is INT_MIN, so negative timers pass without a report, and a missing timer is
    // 0. Only values above kNever are changed, down to kNever.
    return bounded(reader, node, a, slot, 0, INT_MIN, c_SpawnList::kNever, record, id);
}

// The sum is made in 64 bits and held within int, so a total of 2,147,483,000 plus 1,000 stops at
// 2,147,483,647 and does not turn negative. Points may be negative and lower the total.
void addProgress(int& total, int64_t points) { total = SaturatedInt(static_cast<int64_t>(total) + points); }

// A required text attribute, or null after reporting it missing.
const char* required(const c_CatalogueReader& reader, const XmlNode* node, const char* name, const char* record) {
    const char* v = R::Text(node, name);
    if (!v) reader.Report(kBadRecord, node, "%s without %s, skipped", record, name);
    return v;
}
// Takes the value from a set already filled by Read, where the overload above searches the node;
// node is used here only to place the report.
const char* required(const c_CatalogueReader& reader, const XmlNode* node, const c_AttributeSet& a, int slot,
                     const char* record) {
    const char* v = a.Text(slot);
    if (!v) reader.Report(kBadRecord, node, "%s without %s, skipped", record, a.Name(slot));
    return v;
}

// An id inside 0..count-1, else reported.
bool inRange(const c_CatalogueReader& reader, const XmlNode* node, const char* record, int id, int count) {
    // count itself is outside: with a count of 150, id 149 passes and 150 is reported. Callers use
    // the id as an index afterwards, so this test has to come first.
    if (id >= 0 && id < count) return true;
    reader.Report(kWrongId, node, "%s id %d outside 0..%d, skipped", record, id, count - 1);
    return false;
}

// A missing word and an unknown one both give 0, and neither is reported. The comparison is exact,
// so the case of the letters matters.
int progressType(const char* text) {
    if (!text) return 0;
    if (strcmp(text, "craft") == 0) return 1;
    if (strcmp(text, "ground") == 0) return 2;
    if (strcmp(text, "discover") == 0) return 3;
    if (strcmp(text, "gather") == 0) return 4;
    return 0;
}

// Anything but the exact word, a missing attribute included, means not night and is not reported.
bool isNight(const char* time) { return time && strcmp(time, "night") == 0; }

// The tile names of the children from the first tilePossible one, in `names`; false when one of
// them carries none (each such child is reported).
bool tileNames(const c_CatalogueReader& reader, const XmlNode* spawn, std::vector<const char*>& names) {
    // The caller passes the same vector for spawn after spawn, so names of the previous one must
    // go first. The pointers lead into the parsed document and are good only as long as it lives.
    names.clear();
    bool ok = true;
    R::ForEachFrom(spawn, "tilePossible", [&](XmlNode* tile) {
        // The 2 is the length of the name, which spares rapidxml from measuring it for each tile.
        if (const rapidxml::xml_attribute<>* id = tile->first_attribute("id", 2)) {
            names.push_back(id->value());
        } else {
            reader.Report(kBadRecord, tile, "%s without id, not a tile name", tile->name());
            ok = false;
        }
    });
    return ok;
}

// The map of a spawn's Spawns section, looked up once a section; null (the spawn reported) when the
// section names none.
struct s_SectionMap {
    const XmlNode* section = nullptr;
    const char* map = nullptr;
    const char* of(const c_CatalogueReader& reader, const XmlNode* s, const XmlNode* spawn) {
        // Spawns arrive section by section, so the attribute is searched only when the section
        // changes. A section without a map is remembered as null, and each of its spawns is then
        // reported. Sections are told apart by address, so one s_SectionMap serves one document.
        if (s != section) {
            section = s;
            map = R::Text(s, "map");
        }
        if (!map) reader.Report(kBadRecord, spawn, "Spawn in a Spawns section without map, skipped");
        return map;
    }
};

// The records of a catalogue by id, for the many lookups of one read (the maps stay their home).
template <class T, size_t N>
class s_Index {
public:
    // Takes a snapshot: a record added to the container later is not found, so an index is made
    // only after the last record of its kind has been read.
    template <class Records>
    explicit s_Index(const Records& records) {
        m_ById.fill(nullptr);
        // Ids outside 0..N-1 are left out, and find answers null for them just as for ids that no
        // record has.
        for (const auto& [id, r] : records)
            if (id >= 0 && static_cast<size_t>(id) < N) m_ById[static_cast<size_t>(id)] = r;
    }
    T* find(int id) const { return id >= 0 && static_cast<size_t>(id) < N ? m_ById[static_cast<size_t>(id)] : nullptr; }

private:
    std::array<T*, N> m_ById;
};
using s_ObjectIndex = s_Index<c_ObjectList, BigData::kObjects>;

// A new slot for a record of that id, or null when the id has one already (the first record of an
// id wins). Files list their records in ascending ids, so the end is tried first.
template <class T>
T** newSlot(c_IdMap<T>& records, int id) {
    // Enters the id with a null record and returns the address of that pointer. Callers make the
    // record and store it at once, with no way out in between, since a null left in the map would
    // look like a record to whoever walks it.
    auto [slot, fresh] = records.try_emplace(id, nullptr);
    return fresh ? &slot->second : nullptr;
}

// Clearing after the deletes leaves no dangling pointers behind, so a second call finds nothing to
// delete. The overloads below do the same for the other containers the catalogues use.
template <class T>
void deleteAll(c_IdMap<T>& records) {
    for (auto& [id, r] : records) delete r;
    records.clear();
}

template <class T>
void deleteAll(std::map<int, T*>& records) {
    for (auto& [id, r] : records) delete r;
    records.clear();
}

template <class T>
void deleteAll(std::vector<T*>& records) {
    for (T* r : records) delete r;
    records.clear();
}

// The attributes each kind of record reads, one slot each (see c_AttributeSet).
#define SLOT(name) name,
#define NAME(name) #name,
// Each list is expanded twice, by SLOT into enum values and by NAME into strings, so a slot and
// its name cannot drift apart. In the plan list below, id is 0, create 1, name 2 and createAmount
// 3, and kPlanAttributes holds the names in that order. A new attribute is added to the list and
// nowhere else.
#define OBJ_ATTRIBUTES(X) X(id) X(Max) X(Progress) X(ResourceIcon) X(Type) X(autopickup) X(WorkbenchTool) X(tool) X(block) X(hidden) X(special) X(description) X(Rank) X(autoloot) X(container) X(AnimDuration) X(HelpPositionX) X(HelpPositionY) X(Chapter) X(Spell) X(AmuletDam) X(AmuletDef) X(AmuletCrit) X(AmuletSpeed) X(AmuletCritDam) X(AmuletAttSpeed) X(AmuletInv) X(AmuletHeal) X(AmuletMana) X(RandomAnim) X(Plant) X(NbSteps) X(Timer) X(DontShowIfEmpty) X(heal) X(GiveItem) X(GiveAmount) X(TreasureMap) X(SpeedIncrease) X(AttackSpeedIncrease) X(CannotDelete) X(Damage) X(DamRed) X(bbL) X(bbR) X(bbT) X(bbB) X(offsetX) X(offsetY) X(ProgressType) X(Resource) X(Label)
namespace OBJ {
// The enums sit in namespaces because names such as id and Progress occur in several lists. They
// are unscoped, so a slot converts to the int that the set expects.
enum : int { OBJ_ATTRIBUTES(SLOT) };
}
#define OSP_ATTRIBUTES(X) X(id) X(ObjectId) X(posX) X(posY) X(posRandom) X(ChallengeLevel) X(IsSecret) X(Condition) X(topleftX) X(topleftY) X(bottomrightX) X(bottomrightY) X(timer) X(Time)
namespace OSP {
enum : int { OSP_ATTRIBUTES(SLOT) };
}
#define PLN_ATTRIBUTES(X) X(id) X(create) X(name) X(createAmount)
namespace PLN {
enum : int { PLN_ATTRIBUTES(SLOT) };
}
#define MON_ATTRIBUTES(X) X(id) X(MovementResource) X(animationSpeed) X(animationSpeedMove) X(HP) X(Coin) X(Speed) X(water) X(flying) X(boss) X(swap) X(big) X(bigger) X(extrabig) X(chicken) X(flee) X(usetop) X(animal) X(LessExp) X(RandomAnim) X(BossSoundRadius) X(is4Side) X(Resource0) X(MovementResource0) X(Resource1) X(MovementResource1) X(Resource2) X(MovementResource2) X(offsetX) X(offsetY) X(Progress) X(attacksound) X(movesound) X(bbL) X(bbR) X(bbT) X(bbB) X(Resource) X(Label) X(Level) X(Damage)
namespace MON {
enum : int { MON_ATTRIBUTES(SLOT) };
}
#define MSP_ATTRIBUTES(X) X(id) X(MonsterId) X(posX) X(posY) X(posRandom) X(NoMove) X(NoWander) X(ChallengeLevel) X(topleftX) X(topleftY) X(bottomrightX) X(bottomrightY) X(Condition) X(timer) X(Time)
namespace MSP {
enum : int { MSP_ATTRIBUTES(SLOT) };
}
#define QST_ATTRIBUTES(X) X(id) X(Progress) X(name) X(Next) X(Repeat) X(Self) X(Generic) X(Level) X(DontShowBubble) X(Text)
namespace QST {
enum : int { QST_ATTRIBUTES(SLOT) };
}
#define CND_ATTRIBUTES(X) X(Type) X(Value) X(Quantity) X(DontRemove)
namespace CND {
enum : int { CND_ATTRIBUTES(SLOT) };
}
#define NPC_ATTRIBUTES(X) X(id) X(MainMapLocationX) X(MainMapLocationY) X(Currency) X(SecondResource) X(Condition) X(MapID) X(Board) X(Resource) X(Name) X(Bubble)
namespace NPC {
enum : int { NPC_ATTRIBUTES(SLOT) };
}
#define TUT_ATTRIBUTES(X) X(id) X(topleftX) X(Next) X(posY) X(noflash) X(SlowOutput) X(topleftY) X(bottomrightX) X(bottomrightY) X(posxrelative) X(posyrelative)
namespace TUT {
enum : int { TUT_ATTRIBUTES(SLOT) };
}

// The sets, made once: reading a record fills the values of its set.
c_AttributeSet kObjectAttributes{OBJ_ATTRIBUTES(NAME)};
// The sets are shared by all reads and refilled by each Read, so values must be used before the
// next record of the same kind, and two threads must not read catalogues at once. Quest conditions
// have a set of their own, which leaves the values of the enclosing quest in place.
c_AttributeSet kObjectSpawnAttributes{OSP_ATTRIBUTES(NAME)};
c_AttributeSet kPlanAttributes{PLN_ATTRIBUTES(NAME)};
c_AttributeSet kMonsterAttributes{MON_ATTRIBUTES(NAME)};
c_AttributeSet kMonsterSpawnAttributes{MSP_ATTRIBUTES(NAME)};
c_AttributeSet kQuestAttributes{QST_ATTRIBUTES(NAME)};
c_AttributeSet kConditionAttributes{CND_ATTRIBUTES(NAME)};
c_AttributeSet kNPCAttributes{NPC_ATTRIBUTES(NAME)};
c_AttributeSet kTutorialAttributes{TUT_ATTRIBUTES(NAME)};
#undef SLOT
#undef NAME

}  // namespace

// ---- Objects, object spawns, seeds and plans ----

void c_Game::InitObjects() {
    // The document lives as long as this reader, which ends with the method. Records that outlive
    // the call must therefore not hold on to text pointers handed out by the reader.
    c_CatalogueReader reader(kObjectsFile);
    if (reader.LoadFile()) ReadObjects(reader);
}

// Works in four passes whose order matters: objects first, then their spawns, the seeds and the
// plans. Spawns and plans are checked against the index made from the objects, whatever the order
// of the sections in the file.
void c_Game::ReadObjects(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;

    R::ForEachRecord(root, "Objects", "Object", [&, &a = kObjectAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(OBJ::id);
        const char* resource = required(reader, e, a, OBJ::Resource, "Object");
        // The label is asked for only when the resource was found, so an object lacking both is
        // reported once. The monster and NPC readers chain their required texts the same way.
        const char* label = resource ? required(reader, e, a, OBJ::Label, "Object") : nullptr;
        if (!resource || !label || !inRange(reader, e, "Object", id, BigData::kObjects)) return;
        // Max 5 with Progress 10 adds 50 to the total, and Max -1 with Progress 10 takes 10 off.
        // The product is made in 64 bits, since both numbers come unbounded from the file.
        const int max = a.Int(OBJ::Max);
        const int progress = a.Int(OBJ::Progress);
        // Every object read counts, a duplicate too and an unlimited one (Max -1) negatively: the
        // saved progress of players was measured against this total.
        addProgress(m_TotalProgress, static_cast<int64_t>(max) * progress);
        c_ObjectList** slot = newSlot(m_Objects, id);
        // The duplicate test follows the required texts and the range check, so a duplicate with
        // faults of its own is still reported; a sound one is dropped silently.
        if (!slot) return;

        auto* o = new c_ObjectList(id);
        *slot = o;
        o->Init(resource, a.Text(OBJ::ResourceIcon), label, max, a.Int(OBJ::Type), a.Flag(OBJ::autopickup),
                a.Int(OBJ::WorkbenchTool, -1), a.Int(OBJ::tool, -1), a.Flag(OBJ::block), a.Flag(OBJ::hidden),
                a.Flag(OBJ::special), a.Text(OBJ::description), a.Int(OBJ::Rank));
        o->autoloot = a.Flag(OBJ::autoloot);
        // Where Has is asked first, a missing attribute leaves the default that the record already
        // carries. Fields assigned without that test are overwritten either way.
        if (a.Has(OBJ::container)) o->container = a.Int(OBJ::container);
        if (a.Has(OBJ::AnimDuration)) o->AnimDuration = a.Float(OBJ::AnimDuration, 8);
        // HelpPositionX decides for the pair: without it, a HelpPositionY in the file is ignored.
        if (a.Has(OBJ::HelpPositionX)) {
            o->HelpPositionX = a.Int(OBJ::HelpPositionX);
            o->HelpPositionY = a.Int(OBJ::HelpPositionY);
        }
        if (a.Has(OBJ::Chapter)) o->Chapter = a.Int(OBJ::Chapter);
        if (a.Has(OBJ::Spell)) o->Spell = a.Int(OBJ::Spell);
        // The amulet fields are 16 bits wide, so the file's values have to lie within
        // -32,768..32,767.
        o->AmuletDam = static_cast<int16_t>(a.Int(OBJ::AmuletDam));
        o->AmuletDef = static_cast<int16_t>(a.Int(OBJ::AmuletDef));
        o->AmuletCrit = static_cast<int16_t>(a.Int(OBJ::AmuletCrit));
        o->AmuletSpeed = static_cast<int16_t>(a.Int(OBJ::AmuletSpeed));
        o->AmuletCritDam = static_cast<int16_t>(a.Int(OBJ::AmuletCritDam));
        o->AmuletAttSpeed = static_cast<int16_t>(a.Int(OBJ::AmuletAttSpeed));
        o->AmuletInv = static_cast<int16_t>(a.Int(OBJ::AmuletInv));
        o->AmuletHeal = static_cast<int16_t>(a.Int(OBJ::AmuletHeal));
        o->AmuletMana = static_cast<int16_t>(a.Int(OBJ::AmuletMana));
        o->RandomAnim = a.Flag(OBJ::RandomAnim);
        if (a.Has(OBJ::Plant)) o->Plant = a.Int(OBJ::Plant);
        // An object with 200 steps is kept at 127 and a negative number of steps at 0.
        if (a.Has(OBJ::NbSteps)) o->NbSteps = bounded(reader, e, a, OBJ::NbSteps, 0, 0, kMaxSeedSteps, "Object", id);
        // The saved time left of a seed is a byte in which values above 100 mean an empty slot.
        if (a.Has(OBJ::Timer)) o->Timer = bounded(reader, e, a, OBJ::Timer, 0, 0, c_SeedList::kMaxTimer, "Object", id);
        o->DontShowIfEmpty = a.Flag(OBJ::DontShowIfEmpty);
        if (a.Has(OBJ::heal)) o->heal = a.Int(OBJ::heal);
        if (a.Has(OBJ::GiveItem)) o->GiveItem = a.Int(OBJ::GiveItem);
        // Negative amounts are allowed, down to -30,000.
        if (a.Has(OBJ::GiveAmount)) o->GiveAmount = bounded(reader, e, a, OBJ::GiveAmount, 1, -kMaxCount, kMaxCount, "Object", id);
        if (a.Has(OBJ::TreasureMap)) o->TreasureMap = a.Int(OBJ::TreasureMap);
        if (a.Has(OBJ::SpeedIncrease)) o->SpeedIncrease = a.Int(OBJ::SpeedIncrease);
        if (a.Has(OBJ::AttackSpeedIncrease)) o->AttackSpeedIncrease = a.Int(OBJ::AttackSpeedIncrease);
        o->CannotDelete = a.Flag(OBJ::CannotDelete);
        o->Damage = a.Int(OBJ::Damage);
        o->DamRed = a.Int(OBJ::DamRed);
        // bbL stands for the whole box: without it the other three sides are ignored and the
        // record keeps its default rectangle.
        if (a.Has(OBJ::bbL))
            o->m_PickUpRect = c_ObjectList::ShrunkBox(g_TileSize, g_GlobalScalingGame, a.Int(OBJ::bbL),
                                                      a.Int(OBJ::bbR), a.Int(OBJ::bbT), a.Int(OBJ::bbB));
        o->offsetX = a.Int(OBJ::offsetX);
        o->offsetY = a.Int(OBJ::offsetY);
        o->Progress = progress;
        o->ProgressType = progressType(a.Text(OBJ::ProgressType));
    });
    // From here on no object is added, so the index is complete for the passes below.
    const s_ObjectIndex objects(m_Objects);

    s_SectionMap sectionMap;
    std::vector<const char*> tiles;  // of the spawn at hand
    R::ForEachRecord(root, "Spawns", "Spawn", [&, &a = kObjectSpawnAttributes](XmlNode* section, XmlNode* e) {
        a.Read(e);
        const char* map = sectionMap.of(reader, section, e);
        if (!map) return;
        const int id = a.Int(OSP::id);
        if (!inRange(reader, e, "Spawn", id, BigData::kSpawns)) return;
        const int objectId = a.Int(OSP::ObjectId);
        if (!objects.find(objectId)) {
            reader.Report(kUnknownId, e, "Spawn %d places object %d, not in the catalogue; skipped", id, objectId);
            return;
        }
        // Any child element sends the spawn through tileNames, and a single child without id
        // refuses the whole spawn. Children with no tilePossible among them give an empty list.
        const bool hasChildren = e->first_node() != nullptr;
        if (hasChildren && !tileNames(reader, e, tiles)) return;
        // Taken only after each check that can refuse the spawn, so a refused record does not use
        // up its id and a later good one can still have it.
        c_SpawnList** slot = newSlot(m_ObjectSpawns[c_SpawnList::BucketOf(id)], id);
        if (!slot) return;
        auto* s = new c_SpawnList(id);
        *slot = s;
        s->Init(map, objects.find(objectId), a.Int(OSP::posX), a.Int(OSP::posY),
                spawnTimer(reader, e, a, OSP::timer, "Spawn", id), a.Flag(OSP::posRandom), isNight(a.Text(OSP::Time)));
        if (a.Has(OSP::ChallengeLevel)) s->ChallengeLevel = a.Int(OSP::ChallengeLevel);
        // The presence of the attribute is what counts; its value is not read.
        if (a.Has(OSP::IsSecret)) s->IsSecret = true;
        if (hasChildren) s->m_Tiles.assign(tiles.begin(), tiles.end());
        if (a.Has(OSP::Condition)) s->Condition = a.Int(OSP::Condition);
        // topleftX decides for the whole area; the other three corner values are read only with
        // it.
        if (a.Has(OSP::topleftX))
            s->InitCorner(a.Int(OSP::topleftX), a.Int(OSP::topleftY), a.Int(OSP::bottomrightX),
                          a.Int(OSP::bottomrightY));
    });

    // Duplicates are not filtered: two seeds of one id both enter the list, and FindSeed returns
    // the earlier.
    R::ForEachRecord(root, "seeds", "seed", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "seed", id, BigData::kSeedSlots)) return;
        auto* s = new c_SeedList(id);
        s->Init();
        m_Seeds.push_back(s);
    });

    R::ForEachRecord(root, "plans", "plan", [&, &a = kPlanAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(PLN::id);
        const char* name = required(reader, e, a, PLN::name, "plan");
        if (!name || !inRange(reader, e, "plan", id, BigData::kRecipes)) return;
        const int create = a.Int(PLN::create);
        // The product must be in the catalogue, since a plan is later matched to objects through
        // this id.
        if (!objects.find(create)) {
            reader.Report(kUnknownId, e, "plan %d makes object %d, not in the catalogue; skipped", id, create);
            return;
        }
        // The ingredients are walked twice, first to check them and then to add them to the
        // recipe. No recipe exists during the first walk, so one bad ingredient drops the plan
        // with nothing to undo. known also stops further reports, so a plan with three bad
        // ingredients is reported for the first.
        bool known = true;
        R::ForEachFrom(e, "ingredient", [&](XmlNode* ingredient) {
            const int object = R::Int(ingredient, "id");
            // The value is in range when clamping does not change it: 0 and 30,000 pass, -1 and
            // 30,001 do not.
            if (known && R::Int(ingredient, "Nb") != Clamped(R::Int(ingredient, "Nb"), 0, kMaxCount)) {
                reader.Report(kBadValue, ingredient, "plan %d needs %d of object %d, outside 0..%d; skipped", id,
                              R::Int(ingredient, "Nb"), object, kMaxCount);
                known = false;
            }
            if (known && !objects.find(object)) {
                reader.Report(kUnknownId, ingredient, "plan %d needs object %d, not in the catalogue; skipped", id,
                              object);
                known = false;
            }
        });
        if (!known) return;
        // The lower bound is open here because the next step raises anything below 1 to 1 without
        // a report. Amounts of 0 and -3 both become 1, 40,000 is reported and becomes 30,000, and
        // a missing amount is 1.
        const int amount = bounded(reader, e, a, PLN::createAmount, 1, INT_MIN, kMaxCount, "plan", id);
        auto* r = new c_RecipeList(id);
        r->Init(name, static_cast<unsigned>(create), amount < 1 ? 1u : static_cast<unsigned>(amount));
        R::ForEachFrom(e, "ingredient", [&](XmlNode* ingredient) { r->InitIngredient(ingredient); });
        // No duplicate test is made, so a second plan with the same id joins the list as well.
        m_Recipes.push_back(r);
    });
}

// ---- Monsters and monster spawns ----

void c_Game::InitMonsters() {
    c_CatalogueReader reader(kMonstersFile);
    if (reader.LoadFile()) ReadMonsters(reader);
}

void c_Game::ReadMonsters(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;
    // Needs the objects to have been read. With an empty object catalogue the monsters are still
    // read, but each of their drops is reported and skipped.
    const s_ObjectIndex objects(m_Objects);

    R::ForEachRecord(root, "Monsters", "Monster", [&, &a = kMonsterAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(MON::id);
        const char* resource = required(reader, e, a, MON::Resource, "Monster");
        const char* label = resource ? required(reader, e, a, MON::Label, "Monster") : nullptr;
        if (!resource || !label || !inRange(reader, e, "Monster", id, BigData::kMonsters)) return;
        if (m_Monsters.count(id)) return;  // before the drops and tiles are checked
        bool tilesOk = true;
        R::ForEachNamed(e, "tilePossible", [&](XmlNode* tile) {
            if (!R::Has(tile, "id")) {
                reader.Report(kBadRecord, tile, "Monster %d tilePossible without id, skipped", id);
                tilesOk = false;
            }
        });
        (void)tilesOk;  // a nameless tile adds nothing; the monster keeps the others

        auto* m = new c_MonsterList(id);
        // Most flags go in as a long run of bools by position, and the compiler cannot notice two
        // that have changed places. LessExp is set by its mere presence, the other flags by their
        // value. Level is held to 0..100 and Damage to -100..100.
        m->Init(resource, a.Text(MON::MovementResource), label, a.Double(MON::animationSpeed, 0),
                a.Double(MON::animationSpeedMove, 0), bounded(reader, e, a, MON::Level, 0, 0, kMaxMonsterLevel, "Monster", id),
                a.Int(MON::HP), bounded(reader, e, a, MON::Damage, 0, -kMaxDamageModifier, kMaxDamageModifier, "Monster", id),
                a.Int(MON::Coin), static_cast<float>(a.Int(MON::Speed)), a.Flag(MON::water), a.Flag(MON::flying),
                a.Flag(MON::boss), a.Flag(MON::swap), a.Flag(MON::big), a.Flag(MON::bigger),
                a.Flag(MON::extrabig), a.Flag(MON::chicken), a.Flag(MON::flee), a.Flag(MON::usetop),
                a.Flag(MON::animal), a.Has(MON::LessExp));
        m->RandomAnim = a.Flag(MON::RandomAnim);
        // The field is one byte, so the file's value has to lie within 0..255.
        if (a.Has(MON::BossSoundRadius)) m->BossSoundRadius = static_cast<uint8_t>(a.Int(MON::BossSoundRadius));
        // Presence alone makes the monster four-sided. The names are passed on unchecked, so one
        // that the file leaves out arrives as null.
        if (a.Has(MON::is4Side))
            m->SetIs4Side(a.Text(MON::Resource0), a.Text(MON::MovementResource0), a.Text(MON::Resource1),
                          a.Text(MON::MovementResource1), a.Text(MON::Resource2), a.Text(MON::MovementResource2));
        m->InitTiles(e);
        // A bad drop is left out and the monster keeps its others, unlike a plan, which falls with
        // one bad ingredient.
        R::ForEachNamed(e, "drop", [&](XmlNode* drop) {
            const int object = R::Int(drop, "id");
            if (!objects.find(object)) {
                reader.Report(kUnknownId, drop, "Monster %d drops object %d, not in the catalogue; drop skipped", id,
                              object);
                return;
            }
            // The trailing true picks the overload that reads Nb from the element by name. A
            // missing Nb is 0, more than 30,000 is lowered and reported, and negative values pass.
            m->AddDrop(object, R::Int(drop, "chance"), bounded(reader, drop, "Nb", 0, INT_MIN, kMaxCount, "Monster", id, true));
        });
        m->offsetX = a.Int(MON::offsetX);
        m->offsetY = a.Int(MON::offsetY);
        m->Progress = a.Int(MON::Progress);
        m->SetSounds(a.Text(MON::attacksound), a.Text(MON::movesound));
        if (a.Has(MON::bbL))
            m->m_BoundingBox = c_ObjectList::ShrunkBox(g_TileSize, g_GlobalScalingGame, a.Int(MON::bbL),
                                                       a.Int(MON::bbR), a.Int(MON::bbT), a.Int(MON::bbB));
        // Stored last, once the record is filled. The count test at the top has made sure that the
        // id is free; otherwise emplace would refuse the pointer and nobody would own the monster.
        m_Monsters.emplace(id, m);
    });
    // Made after the monster pass, so the spawns below can name any monster of the file.
    const s_Index<c_MonsterList, BigData::kMonsters> monsters(m_Monsters);

    s_SectionMap sectionMap;
    R::ForEachRecord(root, "Spawns", "Spawn", [&, &a = kMonsterSpawnAttributes](XmlNode* section, XmlNode* e) {
        a.Read(e);
        const char* map = sectionMap.of(reader, section, e);
        if (!map) return;
        const int id = a.Int(MSP::id);
        if (!inRange(reader, e, "Spawn", id, BigData::kSpawns)) return;
        const int monsterId = a.Int(MSP::MonsterId);
        const c_MonsterList* type = monsters.find(monsterId);
        if (!type) {
            reader.Report(kUnknownId, e, "Spawn %d makes monster %d, not in the catalogue; skipped", id, monsterId);
            return;
        }
        // Counted for each spawn and not for each monster: Progress 3 with four spawns adds 12. It
        // stands before the duplicate test, so a repeated spawn id counts too, while a spawn of an
        // unknown monster does not.
        addProgress(m_TotalProgress, type->Progress);
        // inRange has already refused negative ids, whose remainder would be a negative bucket
        // index.
        c_SpawnMonster** slot = newSlot(m_MonsterSpawns[id % c_SpawnMonster::kBuckets], id);
        if (!slot) return;
        auto* s = new c_SpawnMonster(id);
        *slot = s;
        // The spawn is given the monster's id, where an object spawn is given the record itself.
        s->Init(map, static_cast<unsigned>(monsterId), a.Int(MSP::posX), a.Int(MSP::posY),
                spawnTimer(reader, e, a, MSP::timer, "Spawn", id),
                a.Flag(MSP::posRandom), a.Flag(MSP::NoMove), a.Flag(MSP::NoWander), isNight(a.Text(MSP::Time)),
                a.Int(MSP::ChallengeLevel));
        if (a.Has(MSP::topleftX))
            s->InitCorner(a.Int(MSP::topleftX), a.Int(MSP::topleftY), a.Int(MSP::bottomrightX),
                          a.Int(MSP::bottomrightY));
        if (a.Has(MSP::Condition)) s->Condition = a.Int(MSP::Condition);
    });
}

// ---- Tutorials and hints ----

void c_Game::LoadTutorials() {
    c_CatalogueReader reader(kTutorialFile);
    if (reader.LoadFile()) ReadTutorials(reader);
}

void c_Game::ReadTutorials(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;
    // The rectangles below are worked out once from this scale and visible size and then stored.
    // They do not follow a later change of either one.
    const int s = g_GlobalScalingInterface;
    const int W = GetVisibleWidth();
    const int H = GetVisibleHeight();

    R::ForEachRecord(root, "tutorials", "tutorial", [&, &a = kTutorialAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(TUT::id);
        if (!inRange(reader, e, "tutorial", id, BigData::kTutorials)) return;
        XmlNode* text = e->first_node("text");
        const char* key = text ? R::Text(text, "value") : nullptr;
        if (!key) {
            reader.Report(kBadRecord, e, "tutorial %d without a text value, skipped", id);
            return;
        }
        // A trigger is optional, but one without a name drops the tutorial, as there would be
        // nothing to start it by.
        XmlNode* trigger = e->first_node("trigger");
        const char* triggerName = trigger ? required(reader, trigger, "name", "tutorial trigger") : nullptr;
        if (trigger && !triggerName) return;
        // topleftX announces a rectangle, and both reference words are then required. The second
        // is asked for only when the first was found, so a tutorial lacking both is reported once.
        const bool hasRect = a.Has(TUT::topleftX);
        const char* relX = hasRect ? required(reader, e, a, TUT::posxrelative, "tutorial") : nullptr;
        const char* relY = hasRect && relX ? required(reader, e, a, TUT::posyrelative, "tutorial") : nullptr;
        if (hasRect && (!relX || !relY)) return;
        // The page is kept at its place in the list whatever its id says. A skipped record shifts
        // those after it: when id 3 is left out, id 4 lands on place 3 and is reported, and so are
        // the ones that follow.
        if (id != static_cast<int>(m_Tutorials.size()))
            reader.Report(kWrongId, e, "tutorial id %d is not its place %zu in the file", id, m_Tutorials.size());

        auto* t = new c_TutorialList();
        const int next = a.Int(TUT::Next);
        const int posY = a.Int(TUT::posY);
        if (trigger)
            t->init(id, next, posY, a.Flag(TUT::noflash), a.Flag(TUT::SlowOutput), key, triggerName,
                    R::Int(trigger, "value"), R::Int(trigger, "value2"), R::Text(trigger, "valuetext"));
        else
            t->init(id, next, posY, a.Flag(TUT::noflash), a.Flag(TUT::SlowOutput), key);
        if (hasRect) {
            // In 64 bits: the file's numbers may be anything, the rectangle is held within int.
            const int64_t tlx = a.Int(TUT::topleftX), tly = a.Int(TUT::topleftY);
            const int64_t brx = a.Int(TUT::bottomrightX), bry = a.Int(TUT::bottomrightY);
            int64_t x1, x2, y1, y2;
            // From the left edge the numbers are only scaled: at scale 2, 10 and 60 become 20 and
            // 120.
            if (strcmp(relX, "left") == 0) {
                x1 = tlx * s;
                x2 = brx * s;
            } else if (strcmp(relX, "right") == 0) {
                // Measured inwards from the right edge, so the left side has the larger number: at
                // scale 2 and width 800, topleftX 60 and bottomrightX 10 give 680 and 780.
                x1 = W - s * tlx;
                x2 = W - s * brx;
            } else {
                // Any other word centres the rectangle, and topleftX is then the offset of its
                // middle from the middle of the screen. At scale 2 and width 800, 10 and 110 give
                // h 50, so the sides are -40 * 2 + 400 = 320 and 60 * 2 + 400 = 520. Their middle
                // is 420, which is 10 scaled units past 400.
                const int64_t h = (brx - tlx) / 2;
                x1 = (tlx - h) * s + W / 2;
                x2 = (brx - h) * s + W / 2;
            }
            if (strcmp(relY, "top") == 0) {
                y1 = tly * s;
                y2 = bry * s;
            } else if (strcmp(relY, "bottom") == 0) {
                // Measured up from the far edge as for the right side: at scale 2 and height 600,
                // 80 and 20 give 440 and 560.
                y1 = H - s * tly;
                y2 = H - s * bry;
            } else {
                // Centred as in the horizontal case, with topleftY as the offset of the middle;
                // any word but top and bottom leads here.
                const int64_t v = (bry - tly) / 2;
                y1 = (tly - v) * s + H / 2;
                y2 = (bry - v) * s + H / 2;
            }
            t->InitCorner(SaturatedInt(x1), SaturatedInt(y1), SaturatedInt(x2), SaturatedInt(y2));
        }
        m_Tutorials.push_back(t);
    });
}

namespace {

// The field of a trigger or completion group that a type word selects; -1 slots stay unused.
struct s_HintIds {
    int object = -1, quest = -1, monster = -1, condition = -1, zone = -1, extra = -1;  // extra: Help or Spawn
};

// Sets at most one field. extraWord is the sixth type word and differs by caller: Help for
// triggers, Spawn for completions, so a trigger of type Spawn sets nothing. An unknown word leaves
// all fields at -1 and still returns true; false means that there was no type at all.
bool hintIds(const char* type, int value, const char* extraWord, s_HintIds& ids) {
    if (!type) return false;
    if (strcmp(type, "Object") == 0) ids.object = value;
    else if (strcmp(type, "Quest") == 0) ids.quest = value;
    else if (strcmp(type, "Monster") == 0) ids.monster = value;
    else if (strcmp(type, "Condition") == 0) ids.condition = value;
    else if (strcmp(type, "Zone") == 0) ids.zone = value;
    else if (strcmp(type, extraWord) == 0) ids.extra = value;
    return true;
}

}  // namespace

void c_Game::LoadHelp() {
    c_CatalogueReader reader(kHelpFile);
    if (reader.LoadFile()) ReadHelp(reader);
}

void c_Game::ReadHelp(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;
    XmlNode* helps = root->first_node("helps");
    // Without the element the method stops here and leaves m_Helps as it was.
    if (!helps) {
        reader.Report(kBadRecord, root, "no helps element, no hints read");
        return;
    }
    R::ForEachFrom(helps, "help", [&](XmlNode* e) {
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "help", id, BigData::kHelps)) return;
        XmlNode* text1 = e->first_node("text1");
        XmlNode* text2 = e->first_node("text2");
        // Missing texts are not reported; the hint is made with a null key.
        const char* key1 = text1 ? R::Text(text1, "value") : nullptr;
        const char* key2 = text2 ? R::Text(text2, "value") : nullptr;
        XmlNode* trigger = e->first_node("trigger");
        // Looked up only together with a trigger. A hint without one is still kept, with its
        // trigger and completion ids all at -1, and a completed element in it is ignored.
        XmlNode* completed = trigger ? e->first_node("completed") : nullptr;
        s_HintIds when, done;
        if (trigger) {
            if (!completed) {
                reader.Report(kBadRecord, e, "help %d has a trigger but no completed element, skipped", id);
                return;
            }
            const char* triggerType = required(reader, trigger, "type", "help trigger");
            const char* completedType = triggerType ? required(reader, completed, "type", "help completed") : nullptr;
            if (!triggerType || !completedType) return;
            // Both type words were required just above, so hintIds returns true for each and its
            // result need not be tested.
            hintIds(triggerType, R::Int(trigger, "value"), "Help", when);
            hintIds(completedType, R::Int(completed, "value"), "Spawn", done);
        }
        // The first hint of an id wins. The test stands after the others, so a faulty duplicate is
        // still reported, and before the allocation, so there is no record to free.
        if (m_Helps.count(id)) return;
        auto* h = new c_HelpList();
        h->init(id, key1, key2, when.object, when.quest, when.monster, when.condition, when.zone, when.extra,
                done.object, done.quest, done.monster, done.condition, done.zone, done.extra);
        m_Helps.emplace(id, h);
        // A hint without a trigger ends here: its Corner and Location elements are not read.
        if (!trigger) return;
        // Only the first Corner is used, while each Location adds one entry.
        if (XmlNode* corner = e->first_node("Corner"))
            h->AddZoneCorner(R::Int(corner, "TopLeftX"), R::Int(corner, "TopLeftY"), R::Int(corner, "BottomRightX"),
                             R::Int(corner, "BottomRightY"));
        R::ForEachNamed(e, "Location", [&](XmlNode* l) {
            h->AddHelpLocation(R::Int(l, "X"), R::Int(l, "Y"), R::Int(l, "Size"));
        });
    });
}

// ---- Quests and NPCs ----

void c_Game::InitNPCs() {
    c_CatalogueReader reader(kNPCFile);
    if (reader.LoadFile()) ReadNPCs(reader);
}

void c_Game::ReadNPCs(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;
    // Taken from the save at the moment of reading; quest quantities do not follow a later change
    // of ChallengeLevel until the file is read again. Without a save the normal quantities apply.
    const bool challenge = g_UserData && g_UserData->ChallengeLevel == 1;
    const s_ObjectIndex objects(m_Objects);

    R::ForEachRecord(root, "Quests", "Quest", [&, &a = kQuestAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(QST::id);
        const char* text = required(reader, e, a, QST::Text, "Quest");
        if (!text || !inRange(reader, e, "Quest", id, BigData::kQuests)) return;
        const int progress = a.Int(QST::Progress);
        addProgress(m_TotalProgress, progress);  // every quest read counts, a duplicate too
        c_Quest** slot = newSlot(m_Quests, id);
        if (!slot) return;

        auto* q = new c_Quest(id);
        *slot = q;
        const char* title = a.Text(QST::name);
        // A quest without a name goes through the Init that has no title parameter, so no null
        // title is passed on.
        if (title)
            q->Init(text, title, a.Int(QST::Next), a.Flag(QST::Repeat), a.Flag(QST::Self), a.Flag(QST::Generic),
                    a.Int(QST::Level));
        else
            q->Init(text, a.Int(QST::Next), a.Flag(QST::Repeat), a.Flag(QST::Self), a.Flag(QST::Generic),
                    a.Int(QST::Level));
        if (a.Has(QST::DontShowBubble)) q->DontShowBubble = true;
        q->Progress = progress;

        // Starts at kOwnItem, so an unknown type word in the first condition counts as that code.
        // A condition without any Type is skipped and does not change what the next unknown word
        // repeats.
        int previous = c_Quest::kOwnItem;
        bool dontRemove = false;
        R::ForEachNamed(e, "Condition", [&, &ca = kConditionAttributes](XmlNode* c) {
            ca.Read(c);
            const char* type = ca.Text(CND::Type);
            if (!type) {
                reader.Report(kBadRecord, c, "Quest %d Condition without Type, skipped", id);
                return;
            }
            int code = c_Quest::ConditionCode(type);
            if (code == c_Quest::kNone) code = previous;  // an unknown word repeats the one before
            previous = code;
            // Once set, the flag stays for the rest of the quest: with three conditions and
            // DontRemove on the second, the second and third are added with it and the first
            // without.
            if (ca.Flag(CND::DontRemove)) dontRemove = true;
            const int value = ca.Int(CND::Value);
            int quantity = ca.Int(CND::Quantity);
            // Taking a quantity the other way round must stay a number.
            if (quantity == INT_MIN) quantity = -INT_MAX;
            // In a challenge game this replaces whatever quantity the file gives for that one
            // condition.
            if (challenge && id == 480 && value == 76) quantity = 110;
            q->AddCondition(code, value, quantity, dontRemove);
        });
        R::ForEachNamed(e, "Location", [&](XmlNode* l) {
            q->AddQuestLocation(R::Int(l, "X"), R::Int(l, "Y"), R::Int(l, "Size"));
        });
        if (XmlNode* reward = e->first_node("Reward")) {
            const int object = R::Int(reward, "ObjectID");
            // Object 50 is checked as object 150, so the catalogue must hold 150 for such a reward
            // to be kept. The reward itself is still stored with 50.
            const int paid = object == 50 ? 150 : object;
            if (objects.find(paid))
                q->AddReward(object, bounded(reader, reward, "Quantity", 0, -kMaxCount, kMaxCount, "Quest", id, true),
                             R::Flag(reward, "DontGive"));
            else
                reader.Report(kUnknownId, reward, "Quest %d rewards object %d, not in the catalogue; no reward", id,
                              object);
        }
        // Only the first SetCondition element counts; a quest without one keeps the defaults of
        // its record.
        if (XmlNode* set = e->first_node("SetCondition")) {
            q->m_SetCondition = R::Int(set, "Value");
            q->m_SetConditionDelay = R::Flag(set, "Delay");
        }
    });

    // Made from the quests kept above, so an NPC can list neither a skipped quest nor one that the
    // file does not have.
    const s_Index<c_Quest, BigData::kQuests> quests(m_Quests);
    R::ForEachRecord(root, "Npcs", "NPC", [&, &a = kNPCAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(NPC::id);
        const char* resource = required(reader, e, a, NPC::Resource, "NPC");
        const char* name = resource ? required(reader, e, a, NPC::Name, "NPC") : nullptr;
        const char* bubble = name ? required(reader, e, a, NPC::Bubble, "NPC") : nullptr;
        // The three texts are asked for in a chain, so a null bubble covers a missing Resource or
        // Name as well.
        if (!bubble || !inRange(reader, e, "NPC", id, kMaxNPCs)) return;
        // An NPC whose id differs from its place is reported but still added at the end. Lookups
        // that use the id as an index need the file to list the NPCs from 0 without gaps, and a
        // skipped NPC shifts all that follow.
        if (id != static_cast<int>(m_NPCs.size()))
            reader.Report(kWrongId, e, "NPC id %d is not its place %zu in the file", id, m_NPCs.size());

        auto* n = new c_NPC(id);
        const int x = a.Int(NPC::MainMapLocationX), y = a.Int(NPC::MainMapLocationY);
        const int currency = a.Int(NPC::Currency);
        // SecondResource chooses the form of Init; without it the NPC's Condition attribute is not
        // used.
        if (const char* second = a.Text(NPC::SecondResource))
            n->Init(resource, second, a.Int(NPC::Condition), name, bubble, x, y, currency);
        else
            n->Init(resource, name, bubble, x, y, currency);
        if (a.Has(NPC::MapID)) n->MapID = a.Int(NPC::MapID);
        if (a.Has(NPC::Board)) n->Board = a.Flag(NPC::Board);
        // Only Quest elements list quests: a shop or converter entry is never a quest.
        R::ForEachNamed(e, "Quest", [&](XmlNode* child) {
            const int quest = R::Int(child, "id");
            if (!quests.find(quest)) {
                reader.Report(kUnknownId, child, "NPC %d lists quest %d, not in the file; skipped", id, quest);
                return;
            }
            n->AddQuest(quest);
        });
        // Shop and Convert entries differ only in the kind passed to AddShop. All Shop entries are
        // added before the first Convert one, however the file mixes them.
        for (const auto& entry : {std::pair{"Shop", c_NPC::kShop}, std::pair{"Convert", c_NPC::kConverter}}) {
            const int kind = entry.second;
            R::ForEachNamed(e, entry.first, [&](XmlNode* child) {
                const int item = R::Int(child, "item");
                if (!objects.find(item)) {
                    reader.Report(kUnknownId, child, "NPC %d sells object %d, not in the catalogue; skipped", id,
                                  item);
                    return;
                }
                n->AddShop(item, R::Int(child, "cost"), kind);
            });
        }
        m_NPCs.push_back(n);
    });
}

// ---- The game data file ----

namespace {
// The reader of the game data file while its tables are read, for the line of a bad entry.
const c_CatalogueReader* g_tablesReader = nullptr;
}  // namespace

void c_Game::LoadGameData() {
    // The path follows the scene's name, so a scene called \"game\" reads tolm_scenes/game.data.
    c_CatalogueReader reader(("tolm_scenes/" + getName() + ".data").c_str());
    if (!reader.LoadFile()) {
        Init(nullptr);  // the scene keeps its size; no sounds, entrances or version
        return;
    }
    Init(reader.Root());
    ReadGameData(reader);
}

void c_Game::ReadGameData(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    // Each entry first gets its own index as id, with no name and position 0, even when there is
    // no root. Ids that the file leaves out thus stay valid entries, and a second read keeps
    // nothing of the first.
    for (int i = 0; i < kMapEntrances; ++i) m_MapEntrances[i] = s_MapEntranceInfo{static_cast<int16_t>(i), {}, 0, 0};
    if (!root) return;
    // These two only report. The table readers below look for their element again and return when
    // it is missing, so the rest of the file is still read.
    if (!root->first_node("MapsEntrance")) reader.Report(kBadRecord, root, "no MapsEntrance element");
    if (!root->first_node("SecretChests")) reader.Report(kBadRecord, root, "no SecretChests element");
    // Set for the two calls that follow and cleared after them: the reader belongs to the caller,
    // and a pointer kept longer could outlive it.
    g_tablesReader = &reader;
    InitMapEntranceInfo(root);
    InitSecretChests(root);
    g_tablesReader = nullptr;
    if (XmlNode* version = root->first_node("version")) {
        // At most 99 characters are kept. Without a version element, or with one that has no
        // value, the earlier text stays, which is \"1\" in a new scene.
        if (const char* value = R::Text(version, "value"))
            m_Version = std::string(value).substr(0, 99);
        else
            reader.Report(kBadRecord, version, "version without value, kept \"%s\"", m_Version.c_str());
    }
}

void c_Game::InitMapEntranceInfo(rapidxml::xml_node<>* root) {
    XmlNode* entrances = root ? root->first_node("MapsEntrance") : nullptr;
    if (!entrances) return;
    R::ForEachNamed(entrances, "Map", [&](XmlNode* e) {
        const int id = R::Int(e, "id");
        const char* name = R::Text(e, "Name");
        if (id < 0 || id >= kMapEntrances || !name) {
            // A missing name is tested first, so an entry with a bad id as well is reported as
            // nameless. Both texts take the id as their one argument. The 169 is written out and
            // has to change together with kMapEntrances.
            const char* why = !name ? "Map %d without Name, skipped" : "Map id %d outside 0..169, skipped";
            // Outside ReadGameData there is no reader to give the line, and the bad entry is only
            // counted.
            if (g_tablesReader)
                g_tablesReader->Report(!name ? kBadRecord : kWrongId, e, why, id);
            else
                CatalogueStat(!name ? kBadRecord : kWrongId, id);
            return;
        }
        // A later entry of the same id replaces the earlier one, the opposite of the object and
        // quest catalogues. The range test above makes the index and the 16-bit id fit, and names
        // are cut to 49 characters.
        m_MapEntrances[id] = s_MapEntranceInfo{static_cast<int16_t>(id), std::string(name).substr(0, 49),
                                               R::Int(e, "PosX"), R::Int(e, "PosY")};
    });
}

void c_Game::InitSecretChests(rapidxml::xml_node<>* root) {
    XmlNode* chests = root ? root->first_node("SecretChests") : nullptr;
    if (!chests) return;
    R::ForEachNamed(chests, "Chest", [&](XmlNode* e) {
        // Each Chest element becomes one entry in file order, and its numbers are taken as they
        // stand, with no range check or report.
        m_SecretChests.push_back(
            s_SecretChest{R::Int(e, "condition"), R::Int(e, "MapID"), R::Int(e, "PosX"), R::Int(e, "PosY")});
    });
}

// ---- Ownership and lookups ----

void c_Game::ReleaseCatalogues() {
    deleteAll(m_Objects);
    deleteAll(m_NPCs);
    deleteAll(m_Quests);
    deleteAll(m_Monsters);
    // ReadObjects and ReadMonsters put each spawn they make into a single bucket, so going bucket
    // by bucket deletes each of them once.
    for (auto& bucket : m_ObjectSpawns) deleteAll(bucket);
    deleteAll(m_Seeds);
    for (auto& bucket : m_MonsterSpawns) deleteAll(bucket);
    deleteAll(m_Recipes);
    deleteAll(m_ActiveHelps);
    deleteAll(m_Helps);
    deleteAll(m_Tutorials);
}

// Goes through the buckets and not through BucketOf, so the answer does not depend on the rule
// that spread the spawns.
c_SpawnList* c_Game::FindSpawn(int id) const {
    for (const auto& bucket : m_ObjectSpawns) {
        auto it = bucket.find(id);
        if (it != bucket.end()) return it->second;
    }
    return nullptr;
}

c_SpawnMonster* c_Game::FindMonsterSpawn(int id) const {
    for (const auto& bucket : m_MonsterSpawns) {
        auto it = bucket.find(id);
        if (it != bucket.end()) return it->second;
    }
    return nullptr;
}

// A linear search in file order, so of two seeds with one id the earlier is returned.
c_SeedList* c_Game::FindSeed(int slotId) const {
    for (c_SeedList* s : m_Seeds)
        if (s->m_Id == slotId) return s;
    return nullptr;
}

void c_Game::CheckForAvailablerecipe() {
    for (c_RecipeList* r : m_Recipes) r->CheckForAvailablerecipe();
}

// create is converted to unsigned to compare like with like; the search ends at the first plan
// that makes the object.
bool c_Game::RecipeExistsToCreateItem(unsigned objectId) const {
    for (const c_RecipeList* r : m_Recipes)
        if (static_cast<unsigned>(r->create) == objectId) return true;
    return false;
}

bool c_Game::HasNewItem(int type) const {
    // Bounded by both sizes, because the marks are a vector with a length of its own and may be
    // shorter than the object table.
    for (int id = 0; id < BigData::kObjects && id < static_cast<int>(m_NewItem.size()); ++id) {
        if (m_NewItem[static_cast<size_t>(id)] != 1) continue;
        const c_ObjectList* o = FindObject(id);
        if (o && (type == -1 || o->Type == type)) return true;
    }
    return false;
}

// Type -1 clears the marks of all catalogued objects. The marks are set back to -1, and HasNewItem
// looks only for 1.
void c_Game::CleanNewItem(int type) {
    for (int id = 0; id < BigData::kObjects && id < static_cast<int>(m_NewItem.size()); ++id) {
        const c_ObjectList* o = FindObject(id);
        if (o && (type == -1 || o->Type == type)) m_NewItem[static_cast<size_t>(id)] = -1;
    }
}

// Compares exactly and in order of id, so the lower id wins when two entrances share a name. The
// pointer leads into the scene's own table, whose entries ReadGameData overwrites.
s_MapEntranceInfo* c_Game::GetMapEntranceInfoFromName(const char* name) {
    if (!name) return nullptr;
    for (s_MapEntranceInfo& e : m_MapEntrances)
        if (e.Name == name) return &e;
    return nullptr;
}

// The scene keeps ownership of the record, and the pointer is good until ReleaseCatalogues deletes
// it.
c_ObjectList* c_Game::FindObject(int id) const {
    auto it = m_Objects.find(id);
    return it == m_Objects.end() ? nullptr : it->second;
}

c_MonsterList* c_Game::FindMonster(int id) const {
    auto it = m_Monsters.find(id);
    return it == m_Monsters.end() ? nullptr : it->second;
}
