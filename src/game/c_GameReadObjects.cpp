// The object catalogue: objects, object spawns, seed slots and plans.
#include <cstring>

#include "game/CatalogueReading.h"
#include "core/Scales.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "game/c_RecipeList.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "save/c_UserData.h"

using namespace reading;

namespace {

constexpr const char* kObjectsFile = "tolm_scenes/objects.data";

// The OBJ slots and the attribute names read from the file are both spelled from this list, so an
// attribute is added in one place.
#define OBJ_ATTRIBUTES(X) X(id) X(Max) X(Progress) X(ResourceIcon) X(Type) X(autopickup) X(WorkbenchTool) X(tool) X(block) X(hidden) X(special) X(description) X(Rank) X(autoloot) X(container) X(AnimDuration) X(HelpPositionX) X(HelpPositionY) X(Chapter) X(Spell) X(AmuletDam) X(AmuletDef) X(AmuletCrit) X(AmuletSpeed) X(AmuletCritDam) X(AmuletAttSpeed) X(AmuletInv) X(AmuletHeal) X(AmuletMana) X(RandomAnim) X(Plant) X(NbSteps) X(Timer) X(DontShowIfEmpty) X(heal) X(GiveItem) X(GiveAmount) X(TreasureMap) X(SpeedIncrease) X(AttackSpeedIncrease) X(CannotDelete) X(Damage) X(DamRed) X(bbL) X(bbR) X(bbT) X(bbB) X(offsetX) X(offsetY) X(ProgressType) X(Resource) X(Label)
namespace OBJ {
enum : int { OBJ_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}
#define OSP_ATTRIBUTES(X) X(id) X(ObjectId) X(posX) X(posY) X(posRandom) X(ChallengeLevel) X(IsSecret) X(Condition) X(topleftX) X(topleftY) X(bottomrightX) X(bottomrightY) X(timer) X(Time)
namespace OSP {
enum : int { OSP_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}
#define PLN_ATTRIBUTES(X) X(id) X(create) X(name) X(createAmount)
namespace PLN {
enum : int { PLN_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}
#define ING_ATTRIBUTES(X) X(id) X(Nb)
namespace ING {
enum : int { ING_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}

}  // namespace


// When the file cannot be loaded nothing is read, and objects, spawns, seeds and plans stay as
// they were.
void c_Game::InitObjects() {
    c_CatalogueReader reader(kObjectsFile);
    if (reader.LoadFile()) ReadObjects(reader);
}

// The order of the four parts matters: objects come first, then the index over them, then the
// spawns and plans that are checked against that index. The seeds depend on neither.
void c_Game::ReadObjects(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;

    c_AttributeSet objectAttributes{OBJ_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    R::ForEachRecord(root, "Objects", "Object", [&, &a = objectAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(OBJ::id);
        // Resource and Label are both required; a record that lacks one returns before its
        // progress is counted or a slot is taken.
        const char* resource = required(reader, e, a, OBJ::Resource, "Object");
        const char* label = resource ? required(reader, e, a, OBJ::Label, "Object") : nullptr;
        if (!resource || !label || !inRange(reader, e, "Object", id, BigData::kObjects)) return;
        const int max = a.Int(OBJ::Max);
        const int progress = a.Int(OBJ::Progress);
        // Every object read counts, a duplicate too and an unlimited one (Max -1) negatively: the
        // saved progress of players was measured against this total.
        addProgress(m_TotalProgress, static_cast<int64_t>(max) * progress);
        // A null slot means the id is already present: the first object stays, though the progress
        // of the second has been added above.
        c_ObjectList** slot = newSlot(m_Objects, id);
        if (!slot) return;

        auto* o = new c_ObjectList(id);
        *slot = o;
        // WorkbenchTool and tool fall back to -1 when missing, so that no tool stays distinct from
        // an id of 0.
        o->Init(resource, a.Text(OBJ::ResourceIcon), label, max, a.Int(OBJ::Type), a.Flag(OBJ::autopickup),
                a.Int(OBJ::WorkbenchTool, -1), a.Int(OBJ::tool, -1), a.Flag(OBJ::block), a.Flag(OBJ::hidden),
                a.Flag(OBJ::special), a.Text(OBJ::description), a.Int(OBJ::Rank));
        o->autoloot = a.Flag(OBJ::autoloot);
        // Fields guarded by Has keep the value the new object came with when the attribute is
        // absent; an unguarded field is always overwritten.
        if (a.Has(OBJ::container)) o->container = a.Int(OBJ::container);
        if (a.Has(OBJ::AnimDuration)) o->AnimDuration = a.Float(OBJ::AnimDuration, 8);
        // HelpPositionX speaks for the pair: a HelpPositionY on its own is ignored.
        if (a.Has(OBJ::HelpPositionX)) {
            o->HelpPositionX = a.Int(OBJ::HelpPositionX);
            o->HelpPositionY = a.Int(OBJ::HelpPositionY);
        }
        if (a.Has(OBJ::Chapter)) o->Chapter = a.Int(OBJ::Chapter);
        if (a.Has(OBJ::Spell)) o->Spell = a.Int(OBJ::Spell);
        // The amulet values pass through 16 bits, so the file has to keep them within
        // -32768..32767.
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
        // Held to 0..kMaxSeedSteps, and only when given.
        if (a.Has(OBJ::NbSteps)) o->NbSteps = bounded(reader, e, a, OBJ::NbSteps, 0, 0, kMaxSeedSteps, "Object", id);
        // The saved time left of a seed is a byte in which values above 100 mean an empty slot.
        if (a.Has(OBJ::Timer)) o->Timer = bounded(reader, e, a, OBJ::Timer, 0, 0, c_SeedList::kMaxTimer, "Object", id);
        o->DontShowIfEmpty = a.Flag(OBJ::DontShowIfEmpty);
        if (a.Has(OBJ::heal)) o->heal = a.Int(OBJ::heal);
        if (a.Has(OBJ::GiveItem)) o->GiveItem = a.Int(OBJ::GiveItem);
        // A negative amount is accepted down to -kMaxCount; 1 is the fallback handed to bounded.
        if (a.Has(OBJ::GiveAmount)) o->GiveAmount = bounded(reader, e, a, OBJ::GiveAmount, 1, -kMaxCount, kMaxCount, "Object", id);
        if (a.Has(OBJ::TreasureMap)) o->TreasureMap = a.Int(OBJ::TreasureMap);
        if (a.Has(OBJ::SpeedIncrease)) o->SpeedIncrease = a.Int(OBJ::SpeedIncrease);
        if (a.Has(OBJ::AttackSpeedIncrease)) o->AttackSpeedIncrease = a.Int(OBJ::AttackSpeedIncrease);
        o->CannotDelete = a.Flag(OBJ::CannotDelete);
        o->Damage = a.Int(OBJ::Damage);
        o->DamRed = a.Int(OBJ::DamRed);
        // The pick-up box is set only when bbL is given, from the tile size and game scale at load
        // time; the other three sides count only with it.
        if (a.Has(OBJ::bbL))
            o->m_PickUpRect = c_ObjectList::ShrunkBox(g_TileSize, g_GlobalScalingGame, a.Int(OBJ::bbL),
                                                      a.Int(OBJ::bbR), a.Int(OBJ::bbT), a.Int(OBJ::bbB));
        o->offsetX = a.Int(OBJ::offsetX);
        o->offsetY = a.Int(OBJ::offsetY);
        o->Progress = progress;
        o->ProgressType = progressType(a.Text(OBJ::ProgressType));
    });
    // Must be made after the loop above, or the objects read there would be missing for the spawns
    // and plans.
    const s_ObjectIndex objects(m_Objects);

    s_SectionMap sectionMap;
    std::vector<std::string_view> tiles;  // of the spawn at hand
    c_AttributeSet spawnAttributes{OSP_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    // BucketOf is used here and again when a spawn is stored, so the room is reserved in the
    // buckets that are really filled.
    reserveSpawnBuckets(m_ObjectSpawns, c_SpawnList::BucketOf);
    R::ForEachRecord(root, "Spawns", "Spawn", [&, &a = spawnAttributes](XmlNode* section, XmlNode* e) {
        a.Read(e);
        const std::string* map = sectionMap.of(reader, section, e);
        if (!map) return;
        const int id = a.Int(OSP::id);
        if (!inRange(reader, e, "Spawn", id, BigData::kSpawns)) return;
        const int objectId = a.Int(OSP::ObjectId);
        // Checked before a slot is taken, and it also guarantees that the object passed to Init
        // further down is not null.
        if (!objects.find(objectId)) {
            reader.Report(kUnknownId, e, "Spawn %d places object %d, not in the catalogue; skipped", id, objectId);
            return;
        }
        // Any child makes the tile names mandatory: if they cannot be read, the spawn is dropped.
        // A spawn without children leaves m_Tiles alone.
        const bool hasChildren = e->first_node() != nullptr;
        if (hasChildren && !tileNames(reader, e, tiles)) return;
        // The last test before the record is made, because a slot handed out has to be filled at
        // once. A repeated id gives null, and the first spawn stays.
        c_SpawnList** slot = newSlot(m_ObjectSpawns[c_SpawnList::BucketOf(id)], id);
        if (!slot) return;
        c_SpawnList* s = m_ObjectSpawnRecords.Make(id);
        *slot = s;
        s->Init(*map, objects.find(objectId), a.Int(OSP::posX), a.Int(OSP::posY),
                spawnTimer(reader, e, a, OSP::timer, "Spawn", id), a.Flag(OSP::posRandom), isNight(a.Text(OSP::Time)));
        if (a.Has(OSP::ChallengeLevel)) s->ChallengeLevel = a.Int(OSP::ChallengeLevel);
        // The mere presence of IsSecret makes the spawn secret, whatever its value.
        if (a.Has(OSP::IsSecret)) s->IsSecret = true;
        if (hasChildren) s->m_Tiles.assign(tiles.begin(), tiles.end());
        if (a.Has(OSP::Condition)) s->Condition = a.Int(OSP::Condition);
        if (a.Has(OSP::topleftX))
            s->InitCorner(a.Int(OSP::topleftX), a.Int(OSP::topleftY), a.Int(OSP::bottomrightX),
                          a.Int(OSP::bottomrightY));
    });

    // A seed record supplies only its id, the rest is set by Init. Slots are appended in file
    // order and a repeated id is not filtered out here.
    R::ForEachRecord(root, "seeds", "seed", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "seed", id, BigData::kSeedSlots)) return;
        auto* s = new c_SeedList(id);
        s->Init();
        m_Seeds.push_back(s);
    });

    c_AttributeSet planAttributes{PLN_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    c_AttributeSet ingredientAttributes{ING_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    std::vector<std::pair<int, int>> ingredients;  // object and count of the plan at hand
    // Each plan is checked in full before its recipe is created: the ingredients are gathered in a
    // list first, and one bad entry drops the whole plan, since a recipe with a part left out
    // would be cheaper than meant.
    R::ForEachRecord(root, "plans", "plan", [&, &a = planAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(PLN::id);
        const char* name = required(reader, e, a, PLN::name, "plan");
        if (!name || !inRange(reader, e, "plan", id, BigData::kRecipes)) return;
        const int create = a.Int(PLN::create);
        if (!objects.find(create)) {
            reader.Report(kUnknownId, e, "plan %d makes object %d, not in the catalogue; skipped", id, create);
            return;
        }
        // The walk cannot be left early, so known turns false at the first bad ingredient and also
        // silences later reports: a plan with three bad ingredients is reported once.
        bool known = true;
        ingredients.clear();
        R::ForEachFrom(e, "ingredient", [&, &ia = ingredientAttributes](XmlNode* ingredient) {
            ia.Read(ingredient);
            const int object = ia.Int(ING::id);
            const int count = ia.Int(ING::Nb);
            // Added before its checks, which does no harm: the list is used only if every entry
            // passed, and is cleared for the next plan.
            ingredients.emplace_back(object, count);
            // Clamping leaves a count unchanged only if it lies in range: -1 becomes 0, differs
            // and is refused, while 0 itself is accepted.
            if (known && count != Clamped(count, 0, kMaxCount)) {
                reader.Report(kBadValue, ingredient, "plan %d needs %d of object %d, outside 0..%d; skipped", id, count,
                              object, kMaxCount);
                known = false;
            }
            // Tested only while known still holds, so an ingredient with a bad count is not
            // reported a second time for its id.
            if (known && !objects.find(object)) {
                reader.Report(kUnknownId, ingredient, "plan %d needs object %d, not in the catalogue; skipped", id,
                              object);
                known = false;
            }
        });
        if (!known) return;
        // Only the upper limit can be exceeded here, as the lower one is INT_MIN; low values are
        // dealt with in the Init call.
        const int amount = bounded(reader, e, a, PLN::createAmount, 1, INT_MIN, kMaxCount, "plan", id);
        auto* r = new c_RecipeList(id);
        // An amount below 1 becomes 1 before the change to unsigned, where -5 would otherwise turn
        // into a huge number. A plan thus makes at least one object.
        r->Init(name, static_cast<unsigned>(create), amount < 1 ? 1u : static_cast<unsigned>(amount));
        // Room for the objects and for their counts is reserved alike, as each ingredient brings
        // one of both.
        r->m_Ingredients.reserve(ingredients.size());
        r->m_Amounts.reserve(ingredients.size());
        for (const auto& [object, count] : ingredients) r->AddIngredient(object, count);
        m_Recipes.push_back(r);
    });
}
