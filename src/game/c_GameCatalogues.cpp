// The gameplay scene's catalogues: reading the object, monster, tutorial, hint, quest and NPC files
// and the tables of the game data file into the scene's containers, and the small lookups on them.
//
// Records whose ids would index a fixed table outside its range, that name an object, monster or
// quest the catalogues do not hold, or that lack a required value are reported with the file and
// line and skipped; the rest of the file is read.
#include <cstring>

#include "core/Vantor.h"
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

constexpr const char* kObjectsFile = "tolm_scenes/objects.data";
constexpr const char* kMonstersFile = "tolm_scenes/monsters.data";
constexpr const char* kNPCFile = "tolm_scenes/NPC.data";
constexpr const char* kTutorialFile = "tolm_scenes/tutorial.data";
constexpr const char* kHelpFile = "tolm_scenes/help.data";

// Statistics of bad records.
constexpr const char* kBadRecord = "BadCatalogueRecord";    // a required value is missing
constexpr const char* kWrongId = "WrongCatalogueID";        // an id outside its table
constexpr const char* kUnknownId = "UnknownCatalogueID";    // names what no catalogue holds
constexpr const char* kWrongSeedTimer = "WrongSeedTimer";   // a growth time the save cannot hold

constexpr int kMaxNPCs = 150;  // the new-quest marks are kept per NPC id 0..149

// A required text attribute, or null after reporting it missing.
const char* required(const c_CatalogueReader& reader, const XmlNode* node, const char* name, const char* record) {
    const char* v = R::Text(node, name);
    if (!v) reader.Report(kBadRecord, node, "%s without %s, skipped", record, name);
    return v;
}

// An id inside 0..count-1, else reported.
bool inRange(const c_CatalogueReader& reader, const XmlNode* node, const char* record, int id, int count) {
    if (id >= 0 && id < count) return true;
    reader.Report(kWrongId, node, "%s id %d outside 0..%d, skipped", record, id, count - 1);
    return false;
}

int progressType(const char* text) {
    if (!text) return 0;
    if (strcmp(text, "craft") == 0) return 1;
    if (strcmp(text, "ground") == 0) return 2;
    if (strcmp(text, "discover") == 0) return 3;
    if (strcmp(text, "gather") == 0) return 4;
    return 0;
}

bool isNight(const XmlNode* spawn) {
    const char* t = R::Text(spawn, "Time");
    return t && strcmp(t, "night") == 0;
}

// Every child from the first tilePossible one carries a tile name.
bool tilesNamed(const c_CatalogueReader& reader, const XmlNode* spawn) {
    bool ok = true;
    R::ForEachFrom(spawn, "tilePossible", [&](XmlNode* tile) {
        if (!R::Has(tile, "id")) {
            reader.Report(kBadRecord, tile, "%s without id, not a tile name", tile->name());
            ok = false;
        }
    });
    return ok;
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

}  // namespace

// ---- Objects, object spawns, seeds and plans ----

void c_Game::InitObjects() {
    c_CatalogueReader reader(kObjectsFile);
    if (reader.LoadFile()) ReadObjects(reader);
}

void c_Game::ReadObjects(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;

    R::ForEachRecord(root, "Objects", "Object", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        const char* resource = required(reader, e, "Resource", "Object");
        const char* label = resource ? required(reader, e, "Label", "Object") : nullptr;
        if (!resource || !label || !inRange(reader, e, "Object", id, BigData::kObjects)) return;
        const int max = R::Int(e, "Max");
        const int progress = R::Int(e, "Progress");
        // Every object read counts, a duplicate too and an unlimited one (Max -1) negatively: the
        // saved progress of players was measured against this total.
        m_TotalProgress += max * progress;
        if (m_Objects.count(id)) return;

        auto* o = new c_ObjectList(id);
        o->Init(resource, R::Text(e, "ResourceIcon"), label, max, R::Int(e, "Type"), R::Flag(e, "autopickup"),
                R::Int(e, "WorkbenchTool", -1), R::Int(e, "tool", -1), R::Flag(e, "block"), R::Flag(e, "hidden"),
                R::Flag(e, "special"), R::Text(e, "description"), R::Int(e, "Rank"));
        o->autoloot = R::Flag(e, "autoloot");
        if (R::Has(e, "container")) o->container = R::Int(e, "container");
        if (R::Has(e, "AnimDuration")) o->AnimDuration = R::Float(e, "AnimDuration", 8);
        if (R::Has(e, "HelpPositionX")) {
            o->HelpPositionX = R::Int(e, "HelpPositionX");
            o->HelpPositionY = R::Int(e, "HelpPositionY");
        }
        if (R::Has(e, "Chapter")) o->Chapter = R::Int(e, "Chapter");
        if (R::Has(e, "Spell")) o->Spell = R::Int(e, "Spell");
        o->AmuletDam = static_cast<int16_t>(R::Int(e, "AmuletDam"));
        o->AmuletDef = static_cast<int16_t>(R::Int(e, "AmuletDef"));
        o->AmuletCrit = static_cast<int16_t>(R::Int(e, "AmuletCrit"));
        o->AmuletSpeed = static_cast<int16_t>(R::Int(e, "AmuletSpeed"));
        o->AmuletCritDam = static_cast<int16_t>(R::Int(e, "AmuletCritDam"));
        o->AmuletAttSpeed = static_cast<int16_t>(R::Int(e, "AmuletAttSpeed"));
        o->AmuletInv = static_cast<int16_t>(R::Int(e, "AmuletInv"));
        o->AmuletHeal = static_cast<int16_t>(R::Int(e, "AmuletHeal"));
        o->AmuletMana = static_cast<int16_t>(R::Int(e, "AmuletMana"));
        o->RandomAnim = R::Flag(e, "RandomAnim");
        if (R::Has(e, "Plant")) o->Plant = R::Int(e, "Plant");
        if (R::Has(e, "NbSteps")) o->NbSteps = R::Int(e, "NbSteps");
        if (R::Has(e, "Timer")) {
            const int t = R::Int(e, "Timer");
            // The saved time left is a byte in which values above 100 mean an empty slot.
            o->Timer = t < 0 ? 0 : (t > c_SeedList::kMaxTimer ? c_SeedList::kMaxTimer : t);
            if (o->Timer != t)
                reader.Report(kWrongSeedTimer, e, "Object %d Timer %d outside 0..%d, kept at %d", id, t,
                              c_SeedList::kMaxTimer, o->Timer);
        }
        o->DontShowIfEmpty = R::Flag(e, "DontShowIfEmpty");
        if (R::Has(e, "heal")) o->heal = R::Int(e, "heal");
        if (R::Has(e, "GiveItem")) o->GiveItem = R::Int(e, "GiveItem");
        if (R::Has(e, "GiveAmount")) o->GiveAmount = R::Int(e, "GiveAmount");
        if (R::Has(e, "TreasureMap")) o->TreasureMap = R::Int(e, "TreasureMap");
        if (R::Has(e, "SpeedIncrease")) o->SpeedIncrease = R::Int(e, "SpeedIncrease");
        if (R::Has(e, "AttackSpeedIncrease")) o->AttackSpeedIncrease = R::Int(e, "AttackSpeedIncrease");
        o->CannotDelete = R::Flag(e, "CannotDelete");
        o->Damage = R::Int(e, "Damage");
        o->DamRed = R::Int(e, "DamRed");
        if (R::Has(e, "bbL"))
            o->m_PickUpRect = c_ObjectList::ShrunkBox(g_TileSize, g_GlobalScalingGame, R::Int(e, "bbL"),
                                                      R::Int(e, "bbR"), R::Int(e, "bbT"), R::Int(e, "bbB"));
        o->offsetX = R::Int(e, "offsetX");
        o->offsetY = R::Int(e, "offsetY");
        o->Progress = progress;
        o->ProgressType = progressType(R::Text(e, "ProgressType"));
        m_Objects.emplace(id, o);
    });

    R::ForEachRecord(root, "Spawns", "Spawn", [&](XmlNode* section, XmlNode* e) {
        const char* map = R::Text(section, "map");
        if (!map) {
            reader.Report(kBadRecord, e, "Spawn in a Spawns section without map, skipped");
            return;
        }
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "Spawn", id, BigData::kSpawns)) return;
        const int objectId = R::Int(e, "ObjectId");
        if (!FindObject(objectId)) {
            reader.Report(kUnknownId, e, "Spawn %d places object %d, not in the catalogue; skipped", id, objectId);
            return;
        }
        if (!tilesNamed(reader, e)) return;
        std::map<int, c_SpawnList*>& bucket = m_ObjectSpawns[c_SpawnList::BucketOf(id)];
        if (bucket.count(id)) return;
        auto* s = new c_SpawnList(id);
        s->Init(map, static_cast<unsigned>(objectId), R::Int(e, "posX"), R::Int(e, "posY"), R::Int(e, "timer"),
                R::Flag(e, "posRandom"), isNight(e));
        if (R::Has(e, "ChallengeLevel")) s->ChallengeLevel = R::Int(e, "ChallengeLevel");
        if (R::Has(e, "IsSecret")) s->IsSecret = true;
        s->InitTiles(e);
        if (R::Has(e, "Condition")) s->Condition = R::Int(e, "Condition");
        if (R::Has(e, "topleftX"))
            s->InitCorner(R::Int(e, "topleftX"), R::Int(e, "topleftY"), R::Int(e, "bottomrightX"),
                          R::Int(e, "bottomrightY"));
        bucket.emplace(id, s);
    });

    R::ForEachRecord(root, "seeds", "seed", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "seed", id, BigData::kSeedSlots)) return;
        auto* s = new c_SeedList(id);
        s->Init();
        m_Seeds.push_back(s);
    });

    R::ForEachRecord(root, "plans", "plan", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        const char* name = required(reader, e, "name", "plan");
        if (!name || !inRange(reader, e, "plan", id, BigData::kRecipes)) return;
        const int create = R::Int(e, "create");
        if (!FindObject(create)) {
            reader.Report(kUnknownId, e, "plan %d makes object %d, not in the catalogue; skipped", id, create);
            return;
        }
        bool known = true;
        R::ForEachFrom(e, "ingredient", [&](XmlNode* ingredient) {
            const int object = R::Int(ingredient, "id");
            if (known && !FindObject(object)) {
                reader.Report(kUnknownId, ingredient, "plan %d needs object %d, not in the catalogue; skipped", id,
                              object);
                known = false;
            }
        });
        if (!known) return;
        const int amount = R::Int(e, "createAmount", 1);
        auto* r = new c_RecipeList(id);
        r->Init(name, static_cast<unsigned>(create), amount < 1 ? 1u : static_cast<unsigned>(amount));
        R::ForEachFrom(e, "ingredient", [&](XmlNode* ingredient) { r->InitIngredient(ingredient); });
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

    R::ForEachRecord(root, "Monsters", "Monster", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        const char* resource = required(reader, e, "Resource", "Monster");
        const char* label = resource ? required(reader, e, "Label", "Monster") : nullptr;
        if (!resource || !label || !inRange(reader, e, "Monster", id, BigData::kMonsters)) return;
        if (m_Monsters.count(id)) return;
        bool tilesOk = true;
        R::ForEachNamed(e, "tilePossible", [&](XmlNode* tile) {
            if (!R::Has(tile, "id")) {
                reader.Report(kBadRecord, tile, "Monster %d tilePossible without id, skipped", id);
                tilesOk = false;
            }
        });
        (void)tilesOk;  // a nameless tile adds nothing; the monster keeps the others

        auto* m = new c_MonsterList(id);
        m->Init(resource, R::Text(e, "MovementResource"), label, R::Double(e, "animationSpeed", 0),
                R::Double(e, "animationSpeedMove", 0), R::Int(e, "Level"), R::Int(e, "HP"), R::Int(e, "Damage"),
                R::Int(e, "Coin"), static_cast<float>(R::Int(e, "Speed")), R::Flag(e, "water"), R::Flag(e, "flying"),
                R::Flag(e, "boss"), R::Flag(e, "swap"), R::Flag(e, "big"), R::Flag(e, "bigger"),
                R::Flag(e, "extrabig"), R::Flag(e, "chicken"), R::Flag(e, "flee"), R::Flag(e, "usetop"),
                R::Flag(e, "animal"), R::Has(e, "LessExp"));
        m->RandomAnim = R::Flag(e, "RandomAnim");
        if (R::Has(e, "BossSoundRadius")) m->BossSoundRadius = static_cast<uint8_t>(R::Int(e, "BossSoundRadius"));
        if (R::Has(e, "is4Side"))
            m->SetIs4Side(R::Text(e, "Resource0"), R::Text(e, "MovementResource0"), R::Text(e, "Resource1"),
                          R::Text(e, "MovementResource1"), R::Text(e, "Resource2"), R::Text(e, "MovementResource2"));
        m->InitTiles(e);
        R::ForEachNamed(e, "drop", [&](XmlNode* drop) {
            const int object = R::Int(drop, "id");
            if (!FindObject(object)) {
                reader.Report(kUnknownId, drop, "Monster %d drops object %d, not in the catalogue; drop skipped", id,
                              object);
                return;
            }
            m->AddDrop(object, R::Int(drop, "chance"), R::Int(drop, "Nb"));
        });
        m->offsetX = R::Int(e, "offsetX");
        m->offsetY = R::Int(e, "offsetY");
        m->Progress = R::Int(e, "Progress");
        m->SetSounds(R::Text(e, "attacksound"), R::Text(e, "movesound"));
        if (R::Has(e, "bbL"))
            m->m_BoundingBox = c_ObjectList::ShrunkBox(g_TileSize, g_GlobalScalingGame, R::Int(e, "bbL"),
                                                       R::Int(e, "bbR"), R::Int(e, "bbT"), R::Int(e, "bbB"));
        m_Monsters.emplace(id, m);
    });

    R::ForEachRecord(root, "Spawns", "Spawn", [&](XmlNode* section, XmlNode* e) {
        const char* map = R::Text(section, "map");
        if (!map) {
            reader.Report(kBadRecord, e, "Spawn in a Spawns section without map, skipped");
            return;
        }
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "Spawn", id, BigData::kSpawns)) return;
        const int monsterId = R::Int(e, "MonsterId");
        const c_MonsterList* type = FindMonster(monsterId);
        if (!type) {
            reader.Report(kUnknownId, e, "Spawn %d makes monster %d, not in the catalogue; skipped", id, monsterId);
            return;
        }
        m_TotalProgress += type->Progress;
        std::map<int, c_SpawnMonster*>& bucket = m_MonsterSpawns[id % c_SpawnMonster::kBuckets];
        if (bucket.count(id)) return;
        auto* s = new c_SpawnMonster(id);
        s->Init(map, static_cast<unsigned>(monsterId), R::Int(e, "posX"), R::Int(e, "posY"), R::Int(e, "timer"),
                R::Flag(e, "posRandom"), R::Flag(e, "NoMove"), R::Flag(e, "NoWander"), isNight(e),
                R::Int(e, "ChallengeLevel"));
        if (R::Has(e, "topleftX"))
            s->InitCorner(R::Int(e, "topleftX"), R::Int(e, "topleftY"), R::Int(e, "bottomrightX"),
                          R::Int(e, "bottomrightY"));
        if (R::Has(e, "Condition")) s->Condition = R::Int(e, "Condition");
        bucket.emplace(id, s);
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
    const int s = g_GlobalScalingInterface;
    const int W = GetVisibleWidth();
    const int H = GetVisibleHeight();

    R::ForEachRecord(root, "tutorials", "tutorial", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "tutorial", id, BigData::kTutorials)) return;
        XmlNode* text = e->first_node("text");
        const char* key = text ? R::Text(text, "value") : nullptr;
        if (!key) {
            reader.Report(kBadRecord, e, "tutorial %d without a text value, skipped", id);
            return;
        }
        XmlNode* trigger = e->first_node("trigger");
        const char* triggerName = trigger ? required(reader, trigger, "name", "tutorial trigger") : nullptr;
        if (trigger && !triggerName) return;
        const bool hasRect = R::Has(e, "topleftX");
        const char* relX = hasRect ? required(reader, e, "posxrelative", "tutorial") : nullptr;
        const char* relY = hasRect && relX ? required(reader, e, "posyrelative", "tutorial") : nullptr;
        if (hasRect && (!relX || !relY)) return;
        if (id != static_cast<int>(m_Tutorials.size()))
            reader.Report(kWrongId, e, "tutorial id %d is not its place %zu in the file", id, m_Tutorials.size());

        auto* t = new c_TutorialList();
        const int next = R::Int(e, "Next");
        const int posY = R::Int(e, "posY");
        if (trigger)
            t->init(id, next, posY, R::Flag(e, "noflash"), R::Flag(e, "SlowOutput"), key, triggerName,
                    R::Int(trigger, "value"), R::Int(trigger, "value2"), R::Text(trigger, "valuetext"));
        else
            t->init(id, next, posY, R::Flag(e, "noflash"), R::Flag(e, "SlowOutput"), key);
        if (hasRect) {
            const int tlx = R::Int(e, "topleftX"), tly = R::Int(e, "topleftY");
            const int brx = R::Int(e, "bottomrightX"), bry = R::Int(e, "bottomrightY");
            int x1, x2, y1, y2;
            if (strcmp(relX, "left") == 0) {
                x1 = tlx * s;
                x2 = brx * s;
            } else if (strcmp(relX, "right") == 0) {
                x1 = W - s * tlx;
                x2 = W - s * brx;
            } else {
                const int h = (brx - tlx) / 2;
                x1 = (tlx - h) * s + W / 2;
                x2 = (brx - h) * s + W / 2;
            }
            if (strcmp(relY, "top") == 0) {
                y1 = tly * s;
                y2 = bry * s;
            } else if (strcmp(relY, "bottom") == 0) {
                y1 = H - s * tly;
                y2 = H - s * bry;
            } else {
                const int v = (bry - tly) / 2;
                y1 = (tly - v) * s + H / 2;
                y2 = (bry - v) * s + H / 2;
            }
            t->InitCorner(x1, y1, x2, y2);
        }
        m_Tutorials.push_back(t);
    });
}

namespace {

// The field of a trigger or completion group that a type word selects; -1 slots stay unused.
struct s_HintIds {
    int object = -1, quest = -1, monster = -1, condition = -1, zone = -1, extra = -1;  // extra: Help or Spawn
};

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
    if (!helps) {
        reader.Report(kBadRecord, root, "no helps element, no hints read");
        return;
    }
    R::ForEachFrom(helps, "help", [&](XmlNode* e) {
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "help", id, BigData::kHelps)) return;
        XmlNode* text1 = e->first_node("text1");
        XmlNode* text2 = e->first_node("text2");
        const char* key1 = text1 ? R::Text(text1, "value") : nullptr;
        const char* key2 = text2 ? R::Text(text2, "value") : nullptr;
        XmlNode* trigger = e->first_node("trigger");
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
            hintIds(triggerType, R::Int(trigger, "value"), "Help", when);
            hintIds(completedType, R::Int(completed, "value"), "Spawn", done);
        }
        if (m_Helps.count(id)) return;
        auto* h = new c_HelpList();
        h->init(id, key1, key2, when.object, when.quest, when.monster, when.condition, when.zone, when.extra,
                done.object, done.quest, done.monster, done.condition, done.zone, done.extra);
        m_Helps.emplace(id, h);
        if (!trigger) return;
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
    const bool challenge = g_UserData && g_UserData->ChallengeLevel == 1;

    R::ForEachRecord(root, "Quests", "Quest", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        const char* text = required(reader, e, "Text", "Quest");
        if (!text || !inRange(reader, e, "Quest", id, BigData::kQuests)) return;
        const int progress = R::Int(e, "Progress");
        m_TotalProgress += progress;  // every quest read counts, a duplicate too
        if (m_Quests.count(id)) return;

        auto* q = new c_Quest(id);
        const char* title = R::Text(e, "name");
        if (title)
            q->Init(text, title, R::Int(e, "Next"), R::Flag(e, "Repeat"), R::Flag(e, "Self"), R::Flag(e, "Generic"),
                    R::Int(e, "Level"));
        else
            q->Init(text, R::Int(e, "Next"), R::Flag(e, "Repeat"), R::Flag(e, "Self"), R::Flag(e, "Generic"),
                    R::Int(e, "Level"));
        m_Quests.emplace(id, q);
        if (R::Has(e, "DontShowBubble")) q->DontShowBubble = true;
        q->Progress = progress;

        int previous = c_Quest::kOwnItem;
        bool dontRemove = false;
        R::ForEachNamed(e, "Condition", [&](XmlNode* c) {
            const char* type = R::Text(c, "Type");
            if (!type) {
                reader.Report(kBadRecord, c, "Quest %d Condition without Type, skipped", id);
                return;
            }
            int code = c_Quest::ConditionCode(type);
            if (code == c_Quest::kNone) code = previous;  // an unknown word repeats the one before
            previous = code;
            if (R::Flag(c, "DontRemove")) dontRemove = true;
            const int value = R::Int(c, "Value");
            int quantity = R::Int(c, "Quantity");
            if (challenge && id == 480 && value == 76) quantity = 110;
            q->AddCondition(code, value, quantity, dontRemove);
        });
        R::ForEachNamed(e, "Location", [&](XmlNode* l) {
            q->AddQuestLocation(R::Int(l, "X"), R::Int(l, "Y"), R::Int(l, "Size"));
        });
        if (XmlNode* reward = e->first_node("Reward")) {
            const int object = R::Int(reward, "ObjectID");
            const int paid = object == 50 ? 150 : object;
            if (FindObject(paid))
                q->AddReward(object, R::Int(reward, "Quantity"), R::Flag(reward, "DontGive"));
            else
                reader.Report(kUnknownId, reward, "Quest %d rewards object %d, not in the catalogue; no reward", id,
                              object);
        }
        if (XmlNode* set = e->first_node("SetCondition")) {
            q->m_SetCondition = R::Int(set, "Value");
            q->m_SetConditionDelay = R::Flag(set, "Delay");
        }
    });

    R::ForEachRecord(root, "Npcs", "NPC", [&](XmlNode*, XmlNode* e) {
        const int id = R::Int(e, "id");
        const char* resource = required(reader, e, "Resource", "NPC");
        const char* name = resource ? required(reader, e, "Name", "NPC") : nullptr;
        const char* bubble = name ? required(reader, e, "Bubble", "NPC") : nullptr;
        if (!bubble || !inRange(reader, e, "NPC", id, kMaxNPCs)) return;
        if (id != static_cast<int>(m_NPCs.size()))
            reader.Report(kWrongId, e, "NPC id %d is not its place %zu in the file", id, m_NPCs.size());

        auto* n = new c_NPC(id);
        const int x = R::Int(e, "MainMapLocationX"), y = R::Int(e, "MainMapLocationY");
        const int currency = R::Int(e, "Currency");
        if (const char* second = R::Text(e, "SecondResource"))
            n->Init(resource, second, R::Int(e, "Condition"), name, bubble, x, y, currency);
        else
            n->Init(resource, name, bubble, x, y, currency);
        if (R::Has(e, "MapID")) n->MapID = R::Int(e, "MapID");
        if (R::Has(e, "Board")) n->Board = R::Flag(e, "Board");
        // Only Quest elements list quests: a shop or converter entry is never a quest.
        R::ForEachNamed(e, "Quest", [&](XmlNode* child) {
            const int quest = R::Int(child, "id");
            if (!m_Quests.count(quest)) {
                reader.Report(kUnknownId, child, "NPC %d lists quest %d, not in the file; skipped", id, quest);
                return;
            }
            n->AddQuest(quest);
        });
        for (const auto& [element, kind] : {std::pair{"Shop", c_NPC::kShop}, std::pair{"Convert", c_NPC::kConverter}}) {
            R::ForEachNamed(e, element, [&](XmlNode* child) {
                const int item = R::Int(child, "item");
                if (!FindObject(item)) {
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
    for (int i = 0; i < kMapEntrances; ++i) m_MapEntrances[i] = s_MapEntranceInfo{static_cast<int16_t>(i), {}, 0, 0};
    if (!root) return;
    if (!root->first_node("MapsEntrance")) reader.Report(kBadRecord, root, "no MapsEntrance element");
    if (!root->first_node("SecretChests")) reader.Report(kBadRecord, root, "no SecretChests element");
    g_tablesReader = &reader;
    InitMapEntranceInfo(root);
    InitSecretChests(root);
    g_tablesReader = nullptr;
    if (XmlNode* version = root->first_node("version")) {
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
            const char* why = !name ? "Map %d without Name, skipped" : "Map id %d outside 0..169, skipped";
            if (g_tablesReader)
                g_tablesReader->Report(!name ? kBadRecord : kWrongId, e, why, id);
            else
                CatalogueStat(!name ? kBadRecord : kWrongId, id);
            return;
        }
        m_MapEntrances[id] = s_MapEntranceInfo{static_cast<int16_t>(id), std::string(name).substr(0, 49),
                                               R::Int(e, "PosX"), R::Int(e, "PosY")};
    });
}

void c_Game::InitSecretChests(rapidxml::xml_node<>* root) {
    XmlNode* chests = root ? root->first_node("SecretChests") : nullptr;
    if (!chests) return;
    R::ForEachNamed(chests, "Chest", [&](XmlNode* e) {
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
    for (auto& bucket : m_ObjectSpawns) deleteAll(bucket);
    deleteAll(m_Seeds);
    for (auto& bucket : m_MonsterSpawns) deleteAll(bucket);
    deleteAll(m_Recipes);
    deleteAll(m_ActiveHelps);
    deleteAll(m_Helps);
    deleteAll(m_Tutorials);
}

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

c_SeedList* c_Game::FindSeed(int slotId) const {
    for (c_SeedList* s : m_Seeds)
        if (s->m_Id == slotId) return s;
    return nullptr;
}

void c_Game::CheckForAvailablerecipe() {
    for (c_RecipeList* r : m_Recipes) r->CheckForAvailablerecipe();
}

bool c_Game::RecipeExistsToCreateItem(unsigned objectId) const {
    for (const c_RecipeList* r : m_Recipes)
        if (static_cast<unsigned>(r->create) == objectId) return true;
    return false;
}

bool c_Game::HasNewItem(int type) const {
    for (int id = 0; id < BigData::kObjects && id < static_cast<int>(m_NewItem.size()); ++id) {
        if (m_NewItem[static_cast<size_t>(id)] != 1) continue;
        const c_ObjectList* o = FindObject(id);
        if (o && (type == -1 || o->Type == type)) return true;
    }
    return false;
}

void c_Game::CleanNewItem(int type) {
    for (int id = 0; id < BigData::kObjects && id < static_cast<int>(m_NewItem.size()); ++id) {
        const c_ObjectList* o = FindObject(id);
        if (o && (type == -1 || o->Type == type)) m_NewItem[static_cast<size_t>(id)] = -1;
    }
}

s_MapEntranceInfo* c_Game::GetMapEntranceInfoFromName(const char* name) {
    if (!name) return nullptr;
    for (s_MapEntranceInfo& e : m_MapEntrances)
        if (e.Name == name) return &e;
    return nullptr;
}

c_ObjectList* c_Game::FindObject(int id) const {
    auto it = m_Objects.find(id);
    return it == m_Objects.end() ? nullptr : it->second;
}

c_MonsterList* c_Game::FindMonster(int id) const {
    auto it = m_Monsters.find(id);
    return it == m_Monsters.end() ? nullptr : it->second;
}
