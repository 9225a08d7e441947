/*
 * Holds one tutorial page and decides whether a game event opens it. The init calls fill the
 * record and turn the trigger's name into a code; IsReady compares that code with the event's and
 * then applies the code's own rule to the asked value, the page's values and the save. It only
 * reads the seen flag, so whoever shows the page has to set it. GetText fetches and wraps the text
 * once and keeps the result.
 */
#include "game/c_TutorialList.h"

#include <algorithm>
#include <cstring>

#include "game/c_CatalogueLinks.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "save/c_UserData.h"

// The order is fixed: IsReady's cases are these positions plus one, so a name put in the middle
// would shift the rules of all that follow.
const char* const c_TutorialList::kTriggerNames[kTriggerCount] = {
    "gamestart",     "firstpickup",   "enoughmaterial",   "aftercreate",     "afterplace",
    "enterzone",     "firsttime",     "firstdeath",       "talk",            "thirddeath",
    "firstmissingingredient", "questcompleted", "hplow", "outofitem",        "lowlight",
    "firstseed",     "firsttimehouse", "afterintro",      "readytoleave",    "enterbackpack",
    "firstboss",     "firsttimevillage", "orb",           "raiselevel",      "toolowlevel",
    "readyforamulet", "firstitemtype", "firstsleep",      "HaveCompass",     "firsttreasuremap",
    "firstpickupdelayed", "firstmissingingintermediate", "firstteleport",
};

int c_TutorialList::TriggerCode(const char* name) {
    if (!name) return 0;
    // The match is exact, including case: "firstpickup" at index 1 gives 2. A null name and an
    // unknown one both give 0, for which IsReady has no rule, so such a page never opens by an
    // event.
    for (int i = 0; i < kTriggerCount; ++i)
        if (strcmp(kTriggerNames[i], name) == 0) return i + 1;
    return 0;
}

c_TutorialList::c_TutorialList() = default;

void c_TutorialList::init(int tutorialId, int next, int y, bool noFlash, bool slowOutput, const char* text) {
    m_Id = tutorialId;
    Next = next;
    posY = y;
    noflash = noFlash;
    SlowOutput = slowOutput;
    m_TextKey = text ? text : "";
    m_Trigger = 0;
    value = 0;
    value2 = 0;
}

void c_TutorialList::init(int tutorialId, int next, int y, bool noFlash, bool slowOutput, const char* text,
                          const char* trigger, int triggerValue, int triggerValue2, const char* triggerText) {
    // Clears the trigger fields first, so the trigger values must be set after it.
    init(tutorialId, next, y, noFlash, slowOutput, text);
    m_Trigger = TriggerCode(trigger);
    value = triggerValue;
    value2 = triggerValue2;
    if (triggerText) {
        // Cut to its room on a character's first byte: a map name never ends in half a character.
        std::string text(triggerText);
        // With a two-byte character at bytes 298 and 299, the cut at 299 would split it; the loop
        // steps back to 298 and drops it whole.
        size_t end = std::min(text.size(), kValueTextMax);
        while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        valuetext = text.substr(0, end);
    }
}

void c_TutorialList::InitCorner(int x1, int y1, int x2, int y2) {
    m_Rect[0] = x1;
    m_Rect[1] = y1;
    m_Rect[2] = x2;
    m_Rect[3] = y2;
    m_HasRect = true;
}

bool c_TutorialList::IsReady(int trigger, int v, int, const char*) const {
    if (!g_UserData || trigger != m_Trigger) return false;
    // An id outside the seen table skips this test and can be ready again and again.
    if (m_Id >= 0 && m_Id < BigData::kTutorials && g_UserData->m_BigData.m_TutorialSeen[m_Id]) return false;
    const BigData& b = g_UserData->m_BigData;
    // A count of -1 means never owned, while 0 means owned once and used up, so a spent object
    // still counts here.
    const auto everOwned = [&b](int object) {
        return object >= 0 && object < BigData::kObjects && b.m_NbInventory[object] != -1;
    };
    const auto typeOf = [](int object) {
        const c_ObjectList* o = g_Game ? g_Game->FindObject(object) : nullptr;
        return o ? o->Type : -1;
    };
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    switch (trigger) {
        // v comes from the event and value from the page; the rules differ in which they use. Code
        // 24 compares the player's level with value, code 25 with v, and code 12 ignores v and
        // looks up quest value.
        case 2: case 4: case 5: case 9: case 31: return v == value;
        case 3: return g_UserData->GetNbInventory(200) > 3;
        case 6: return links.OnCurrentMap(valuetext);
        case 7: return v >= value;
        case 8: case 11: case 16: case 21: case 28: case 32: case 33: return true;
        case 12: return value >= 0 && value < BigData::kQuests && b.m_QuestCompleted[value] != 0;
        case 13: return g_UserData->Hp < 120;
        case 14: return g_UserData->GetNbInventory(value) <= 0;
        case 15: return g_UserData->GetNbInventory(603) == 1 && g_UserData->CandleTimeLeft <= 45;
        case 20:
            if (g_Game)
                for (const auto& [id, o] : g_Game->m_Objects)
                    if (o && o->Type == 0 && everOwned(id)) return true;
            return false;
        case 23: return g_UserData->GetNbInventory(value) >= 1;
        case 24: return g_UserData->Level >= value;
        case 25: return g_UserData->Level < v;
        case 26: return g_UserData->Level > 4;
        case 27: return typeOf(v) == value;
        case 29: return everOwned(value) && links.OnCurrentMap("mainmap");
        case 30: return typeOf(v) == 5;
        default: return false;  // 1, 10, 17, 18, 19, 22: never
    }
}

const std::string& c_TutorialList::GetText() {
    // The kept text does not follow a later change of language or key unless m_WrappedText is
    // reset.
    if (!m_WrappedText) {
        const char* text = c_CatalogueLinks::current().GetString(m_TextKey.c_str());
        m_WrappedText = std::make_unique<std::string>(CreateString(text ? text : ""));
    }
    return *m_WrappedText;
}

std::string c_TutorialList::CreateString(const std::string& text) { return c_Quest::CreateString(text); }
