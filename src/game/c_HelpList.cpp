/*
 * Decides for a hint whether the player may see it yet and whether it is done, working from the
 * save behind g_UserData. init and the two Add methods fill the record; IsReady and IsCompleted
 * then recompute their answer at every call through the small predicates of the unnamed namespace.
 * IsReady tries the triggers in a fixed order in which some decide alone, while IsCompleted
 * accepts any one matching rule, apart from a few objects that settle the matter themselves. The
 * two meet in the help trigger, where one hint becomes ready once another is completed. Without a
 * save both answer false.
 */
#include "game/c_HelpList.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/Statistics.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"

c_HelpList::c_HelpList() = default;

// Leaves the zone corners and locations alone, so a second call on the same record keeps those
// already added.
void c_HelpList::init(int helpId, const char* text1, const char* text2, int triggerObject, int triggerQuest,
                      int triggerMonster, int triggerCondition, int triggerZone, int triggerHelp,
                      int completedObject, int completedQuest, int completedMonster, int completedCondition,
                      int completedZone, int completedSpawn) {
    m_Id = helpId;
    m_Text1 = text1 ? std::make_unique<std::string>(text1) : nullptr;
    m_Text2 = text2 ? std::make_unique<std::string>(text2) : nullptr;
    m_TriggerObject = triggerObject;
    m_TriggerQuest = triggerQuest;
    m_TriggerMonster = triggerMonster;
    m_TriggerCondition = triggerCondition;
    m_TriggerZone = triggerZone;
    m_TriggerHelp = triggerHelp;
    m_CompletedObject = completedObject;
    m_CompletedQuest = completedQuest;
    m_CompletedMonster = completedMonster;
    m_CompletedCondition = completedCondition;
    m_CompletedZone = completedZone;
    m_CompletedSpawn = completedSpawn;
}

void c_HelpList::AddZoneCorner(int x1, int y1, int x2, int y2) {
    m_ZoneCorner[0] = x1;
    m_ZoneCorner[1] = y1;
    m_ZoneCorner[2] = x2;
    m_ZoneCorner[3] = y2;
}

void c_HelpList::AddHelpLocation(int x, int y, int size) { m_Locations.push_back({x, y, size}); }

// ---- Readiness and completion: read from the save, so they are current whenever asked ----

namespace {

// Only -1 reads as never owned, so an object whose count is 0 still passes.
bool everOwned(int object) {
    return object >= 0 && object < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[object] != -1;
}
bool anyOwned(int first, int last) {
    for (int o = first; o <= last; ++o)
        if (everOwned(o)) return true;
    return false;
}
bool questDone(int quest) {
    return quest >= 0 && quest < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[quest];
}
bool killed(int monster) {
    return monster >= 0 && monster < BigData::kMonsters && g_UserData->m_BigData.m_MonsterKilled[monster] > 0;
}
bool condition(int id) { return g_UserData->HasCondition(id); }

// A hint naming an id outside the tables it indexes is told once per hint and field; the rule is
// then skipped.
std::set<std::pair<int, std::string>>& reported() {
    static std::set<std::pair<int, std::string>> s;
    return s;
}
// The key is hint id plus field name, without the value: a second bad value in the same field of
// the same hint stays silent until ForgetReports.
void reportBad(const c_HelpList& h, const char* field, int value) {
    if (reported().insert({h.m_Id, field}).second)
        SendStatistic("BadHelpId", std::to_string(h.m_Id) + " " + field + " " + std::to_string(value));
}
// Must run before the rule it guards. Callers filter out the unused -1 first, since it would
// otherwise be reported as a bad id.
bool inTable(const c_HelpList& h, const char* field, int value, int size) {
    if (value >= 0 && value < size) return true;
    reportBad(h, field, value);
    return false;
}

// Any explored cell of map z (0 the outside map).
bool anyExplored(int zone) {
    const BigData& b = g_UserData->m_BigData;
    // Zone 0 has its own array and size; other zones index m_DiscoveredMaps directly, so the
    // caller must have checked the range.
    const uint8_t* cells = zone == 0 ? b.m_DiscoveredMainMap : b.m_DiscoveredMaps[zone];
    const int n = zone == 0 ? BigData::kMainMapCells : BigData::kInnerMapCells;
    return std::any_of(cells, cells + n, [](uint8_t c) { return c != 0; });
}

// The tool tier whose better tools also complete a hint asking for o: the last id of its range.
int tierTop(int o) {
    // 823, 824 and 825 are left out because IsCompleted settles them before asking here. Example:
    // 821 gives 827, so owning anything from 821 to 827 completes the hint, while 820 does not. -1
    // means the object has no tier.
    if ((o >= 820 && o <= 822) || o == 826) return 827;
    if (o >= 800 && o <= 808) return 808;
    if (o >= 840 && o <= 847) return 847;
    if (o >= 860 && o <= 867) return 867;
    if (o == 880 || (o >= 882 && o <= 887)) return 887;
    if (o >= 901 && o <= 906) return 906;
    if (o >= 920 && o <= 926) return 926;
    if (o >= 940 && o <= 947) return 947;
    return -1;
}

}  // namespace

void c_HelpList::ForgetReports() { reported().clear(); }

bool c_HelpList::IsReady() const {
    if (!g_UserData) return false;
    const bool voyageHint = (m_Id >= 83 && m_Id <= 102) || m_Id == 178;
    // Voyage hints go away once condition 224 is set; the others are held back while 223 is set
    // and 224 is not. With 223 alone, hint 90 can be listed and hint 50 cannot; when 224 follows,
    // it is the reverse.
    if (voyageHint ? condition(224) : (condition(223) && !condition(224))) return false;
    if (m_Id == 105) return questDone(380) || questDone(438);

    const int o = m_TriggerObject;
    // Once the object has been owned, this block gives the final answer, even a false one. If it
    // was never owned, the remaining triggers still get their turn.
    if (o != -1 && inTable(*this, "trigger object", o, BigData::kObjects) && everOwned(o)) {
        if (m_Id == 4 && !(everOwned(201) && everOwned(202))) return false;
        switch (o) {
            case 735: return g_UserData->GetNbInventory(735) >= 8;
            case 268: return everOwned(269);
            case 744: return g_UserData->GetNbGathered(744) >= 2;
            case 195: {
                if (!condition(400)) return false;
                // The last id of each tool tier, the same values tierTop returns; a change to one
                // list needs the other.
                for (int needed : {808, 827, 847, 867, 887, 906, 926, 947})
                    if (!everOwned(needed)) return false;
                return true;
            }
            case 324: return everOwned(323);
            case 455: return everOwned(607);
            case 710: return everOwned(605);
            case 732: return everOwned(733);
            default: return true;
        }
    }

    const int q = m_TriggerQuest;
    // An unfinished quest does not end the check: a monster, condition, help or zone trigger may
    // still make the hint ready.
    if (q != -1 && inTable(*this, "trigger quest", q, BigData::kQuests)) {
        bool ready = false;
        if (q == 199) ready = everOwned(615);
        else if (q == 362) ready = questDone(362) && questDone(367);
        else if (q == 473) ready = questDone(473) && questDone(466);
        else ready = questDone(q);
        if (ready) return true;
    }
    // Unlike the quest, a valid monster or condition trigger decides alone: its answer is returned
    // even when false, and the triggers below are not consulted.
    if (m_TriggerMonster != -1 && inTable(*this, "trigger monster", m_TriggerMonster, BigData::kMonsters))
        return killed(m_TriggerMonster);
    if (m_TriggerCondition != -1 && inTable(*this, "trigger condition", m_TriggerCondition, BigData::kConditions))
        return condition(m_TriggerCondition);
    if (m_TriggerHelp != -1) {
        const c_HelpList* other = nullptr;
        if (g_Game) {
            auto it = g_Game->m_Helps.find(m_TriggerHelp);
            if (it != g_Game->m_Helps.end()) other = it->second;
        }
        // Asks for the other hint's completion, not its readiness, so triggers that form a circle
        // cannot recurse. This call can set condition 156 if the other hint asks for object 823.
        if (other && other != this) return other->IsCompleted();
        reportBad(*this, "trigger help", m_TriggerHelp);
        return false;
    }
    if (m_TriggerZone != -1 && inTable(*this, "trigger zone", m_TriggerZone, BigData::kInnerMaps))
        return anyExplored(m_TriggerZone);
    return false;
}

bool c_HelpList::IsCompleted() const {
    if (!g_UserData) return false;
    const int o = m_CompletedObject;
    if (o != -1 && inTable(*this, "completed object", o, BigData::kObjects)) {
        // The cases that return here are final: when they fail, the quest, monster, condition,
        // spawn and zone rules are not tried.
        switch (o) {
            case 825: return anyOwned(825, 827) && anyOwned(845, 847) && anyOwned(945, 947);
            case 824: return anyOwned(824, 827) && anyOwned(844, 847) && anyOwned(944, 947);
            case 823: {
                static const int kGroups[][2] = {{823, 827}, {843, 847}, {863, 867}, {883, 887},
                                                 {902, 906}, {922, 926}, {943, 947}};
                for (const auto& g : kGroups)
                    if (!anyOwned(g[0], g[1])) return false;
                // Asked every frame by the lists: set (and save) once.
                if (!condition(156)) g_UserData->SetCondition(156, false);
                return true;
            }
            case 316: return everOwned(240) && everOwned(316) && everOwned(318);
            case 451: return g_UserData->GetNbCreated(451) >= 1;
            default: break;
        }
        const int top = tierTop(o);
        if (top != -1) {
            if (anyOwned(o, top)) return true;
        } else if (o == 735 && g_UserData->GetNbGathered(735) < 8) {
            // Fewer than 8 gathered ends the whole check; from 8 on, the everOwned test below must
            // still pass.
            return false;
        } else if (o == 195) {
            if (g_UserData->m_BigData.m_SpellKnown[9] || everOwned(195)) return true;
        } else if (everOwned(o)) {
            return true;
        }
    }
    if (m_CompletedQuest != -1 && inTable(*this, "completed quest", m_CompletedQuest, BigData::kQuests) &&
        questDone(m_CompletedQuest))
        return true;
    if (m_CompletedMonster != -1 && inTable(*this, "completed monster", m_CompletedMonster, BigData::kMonsters) &&
        killed(m_CompletedMonster))
        return true;
    const int c = m_CompletedCondition;
    if (c != -1 && inTable(*this, "completed condition", c, BigData::kConditions)) {
        // Condition 156 can be set by the object 823 rule above, so here it counts only together
        // with quest 219.
        if (c == 156 ? condition(156) && questDone(219) : condition(c)) return true;
    }
    const int p = m_CompletedSpawn;
    if (p != -1 && inTable(*this, "completed spawn", p, BigData::kSpawns) && g_Game && g_Game->FindSpawn(p)) {
        const s_SpawnState& s = g_UserData->m_BigData.m_SpawnObjects[p];
        if (!s.m_Placed && s.m_Timer > 10000) return true;
    }
    const int z = m_CompletedZone;
    if (z != -1 && inTable(*this, "completed zone", z, BigData::kInnerMaps)) {
        const int side = z == 0 ? 180 : 90;
        // A corner of -1 leaves that side open; others are drawn in by 2 tiles and clamped to the
        // map. Corners 10, 20, 40, 50 scan x 12 to 37 and y 22 to 47. A rectangle 4 tiles wide or
        // less scans nothing.
        auto from = [](int corner) { return corner == -1 ? 0 : std::max(0, corner + 2); };
        auto to = [side](int corner) { return corner == -1 ? side : std::min(side, corner - 2); };
        const int x0 = from(m_ZoneCorner[0]), y0 = from(m_ZoneCorner[1]);
        const int x1 = to(m_ZoneCorner[2]), y1 = to(m_ZoneCorner[3]);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (const uint8_t* cell = g_UserData->DiscoveredCell(z, x, y); cell && *cell) return true;
    }
    return false;
}
