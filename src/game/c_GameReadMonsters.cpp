// The monster catalogue: monsters with their drops and allowed tiles, monster spawns and loot.
#include <cstring>

#include "game/CatalogueReading.h"
#include "core/Scales.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "game/c_SpawnMonster.h"
#include "save/c_UserData.h"

using namespace reading;

namespace {

constexpr const char* kMonstersFile = "tolm_scenes/monsters.data";

// Source of both the MON slots and the matching attribute names, which must keep the same order.
#define MON_ATTRIBUTES(X) X(id) X(MovementResource) X(animationSpeed) X(animationSpeedMove) X(HP) X(Coin) X(Speed) X(water) X(flying) X(boss) X(swap) X(big) X(bigger) X(extrabig) X(chicken) X(flee) X(usetop) X(animal) X(LessExp) X(RandomAnim) X(BossSoundRadius) X(is4Side) X(Resource0) X(MovementResource0) X(Resource1) X(MovementResource1) X(Resource2) X(MovementResource2) X(offsetX) X(offsetY) X(Progress) X(attacksound) X(movesound) X(bbL) X(bbR) X(bbT) X(bbB) X(Resource) X(Label) X(Level) X(Damage)
namespace MON {
enum : int { MON_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}
#define MSP_ATTRIBUTES(X) X(id) X(MonsterId) X(posX) X(posY) X(posRandom) X(NoMove) X(NoWander) X(ChallengeLevel) X(topleftX) X(topleftY) X(bottomrightX) X(bottomrightY) X(Condition) X(timer) X(Time)
namespace MSP {
enum : int { MSP_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}

}  // namespace


// A catalogue that fails to load leaves the monsters and their spawns untouched.
void c_Game::InitMonsters() {
    c_CatalogueReader reader(kMonstersFile);
    if (reader.LoadFile()) ReadMonsters(reader);
}

// Reads the monsters first and the spawns second, because each spawn is checked against the
// monsters just read. m_Objects must be filled before this is called: drops are looked up there,
// and with an empty catalogue every drop would be skipped.
void c_Game::ReadMonsters(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;
    const s_ObjectIndex objects(m_Objects);

    c_AttributeSet monsterAttributes{MON_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    R::ForEachRecord(root, "Monsters", "Monster", [&, &a = monsterAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(MON::id);
        // The label is looked up only once the resource was found, so label is null when either is
        // missing.
        const char* resource = required(reader, e, a, MON::Resource, "Monster");
        const char* label = resource ? required(reader, e, a, MON::Label, "Monster") : nullptr;
        if (!resource || !label || !inRange(reader, e, "Monster", id, BigData::kMonsters)) return;
        if (m_Monsters.count(id)) return;  // before the drops and tiles are checked
        bool tilesOk = true;
        // This walk stores no tile, it only reports those without an id; InitTiles is given the
        // whole element further down.
        R::ForEachNamed(e, "tilePossible", [&](XmlNode* tile) {
            if (!R::Has(tile, "id")) {
                reader.Report(kBadRecord, tile, "Monster %d tilePossible without id, skipped", id);
                tilesOk = false;
            }
        });
        (void)tilesOk;  // a nameless tile adds nothing; the monster keeps the others

        auto* m = new c_MonsterList(id);
        // Level is held to 0..kMaxMonsterLevel, while Damage is a modifier that may be negative,
        // down to -kMaxDamageModifier. LessExp counts by its presence, whatever its value, unlike
        // the flags before it.
        m->Init(resource, a.Text(MON::MovementResource), label, a.Double(MON::animationSpeed, 0),
                a.Double(MON::animationSpeedMove, 0), bounded(reader, e, a, MON::Level, 0, 0, kMaxMonsterLevel, "Monster", id),
                a.Int(MON::HP), bounded(reader, e, a, MON::Damage, 0, -kMaxDamageModifier, kMaxDamageModifier, "Monster", id),
                a.Int(MON::Coin), static_cast<float>(a.Int(MON::Speed)), a.Flag(MON::water), a.Flag(MON::flying),
                a.Flag(MON::boss), a.Flag(MON::swap), a.Flag(MON::big), a.Flag(MON::bigger),
                a.Flag(MON::extrabig), a.Flag(MON::chicken), a.Flag(MON::flee), a.Flag(MON::usetop),
                a.Flag(MON::animal), a.Has(MON::LessExp));
        m->RandomAnim = a.Flag(MON::RandomAnim);
        // The radius passes through a single byte, so the file has to keep it within 0..255.
        // Without the attribute the monster keeps the value it was created with.
        if (a.Has(MON::BossSoundRadius)) m->BossSoundRadius = static_cast<uint8_t>(a.Int(MON::BossSoundRadius));
        // The presence of is4Side brings in the three further pairs of resources; without it they
        // are ignored even if given.
        if (a.Has(MON::is4Side))
            m->SetIs4Side(a.Text(MON::Resource0), a.Text(MON::MovementResource0), a.Text(MON::Resource1),
                          a.Text(MON::MovementResource1), a.Text(MON::Resource2), a.Text(MON::MovementResource2));
        m->InitTiles(e);
        R::ForEachNamed(e, "drop", [&](XmlNode* drop) {
            const int object = R::Int(drop, "id");
            // An unknown object costs the monster only this drop, the others are still read.
            if (!objects.find(object)) {
                reader.Report(kUnknownId, drop, "Monster %d drops object %d, not in the catalogue; drop skipped", id,
                              object);
                return;
            }
            // With INT_MIN as the lower limit only the upper one, kMaxCount, can be exceeded.
            m->AddDrop(object, R::Int(drop, "chance"), bounded(reader, drop, "Nb", 0, INT_MIN, kMaxCount, "Monster", id, true));
        });
        m->offsetX = a.Int(MON::offsetX);
        m->offsetY = a.Int(MON::offsetY);
        m->Progress = a.Int(MON::Progress);
        m->SetSounds(a.Text(MON::attacksound), a.Text(MON::movesound));
        // bbL stands for the whole box: without it bbR, bbT and bbB are ignored and the box stays
        // as created.
        if (a.Has(MON::bbL))
            m->m_BoundingBox = c_ObjectList::ShrunkBox(g_TileSize, g_GlobalScalingGame, a.Int(MON::bbL),
                                                       a.Int(MON::bbR), a.Int(MON::bbT), a.Int(MON::bbB));
        // Stored only once fully set up. The id cannot be taken here, since duplicates returned at
        // the top.
        m_Monsters.emplace(id, m);
    });
    // Built after the loop so that it covers every monster read; the spawns below look up their
    // type here.
    const s_Index<c_MonsterList, BigData::kMonsters> monsters(m_Monsters);

    s_SectionMap sectionMap;
    c_AttributeSet spawnAttributes{MSP_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    // The buckets are sized by the same rule, id modulo kBuckets, that picks the bucket when a
    // spawn is stored. Change one and the other must follow, or the reserved room lands in the
    // wrong buckets.
    reserveSpawnBuckets(m_MonsterSpawns, [](int id) { return id % c_SpawnMonster::kBuckets; });
    R::ForEachRecord(root, "Spawns", "Spawn", [&, &a = spawnAttributes](XmlNode* section, XmlNode* e) {
        a.Read(e);
        // A spawn takes its map from its section; with no map it is skipped before anything is
        // counted.
        const std::string* map = sectionMap.of(reader, section, e);
        if (!map) return;
        const int id = a.Int(MSP::id);
        if (!inRange(reader, e, "Spawn", id, BigData::kSpawns)) return;
        const int monsterId = a.Int(MSP::MonsterId);
        const c_MonsterList* type = monsters.find(monsterId);
        if (!type) {
            reader.Report(kUnknownId, e, "Spawn %d makes monster %d, not in the catalogue; skipped", id, monsterId);
            return;
        }
        // The monster's progress is added once per spawn, not once per monster: two spawns of a
        // monster with Progress 3 add 6. It comes before the duplicate test, so a repeated spawn
        // id counts too, but a spawn of an unknown monster does not.
        addProgress(m_TotalProgress, type->Progress);
        c_SpawnMonster** slot = newSlot(m_MonsterSpawns[id % c_SpawnMonster::kBuckets], id);
        if (!slot) return;
        // The record comes from m_MonsterSpawnRecords and the bucket holds only a pointer to it,
        // so it must stay in place as long as the bucket is used.
        c_SpawnMonster* s = m_MonsterSpawnRecords.Make(id);
        *slot = s;
        s->Init(*map, static_cast<unsigned>(monsterId), a.Int(MSP::posX), a.Int(MSP::posY),
                spawnTimer(reader, e, a, MSP::timer, "Spawn", id),
                a.Flag(MSP::posRandom), a.Flag(MSP::NoMove), a.Flag(MSP::NoWander), isNight(a.Text(MSP::Time)),
                a.Int(MSP::ChallengeLevel));
        // topleftX decides for all four corner numbers; a spawn without it gets no corner call.
        if (a.Has(MSP::topleftX))
            s->InitCorner(a.Int(MSP::topleftX), a.Int(MSP::topleftY), a.Int(MSP::bottomrightX),
                          a.Int(MSP::bottomrightY));
        if (a.Has(MSP::Condition)) s->Condition = a.Int(MSP::Condition);
    });
}
