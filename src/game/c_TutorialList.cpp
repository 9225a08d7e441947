#include "game/c_TutorialList.h"

#include <cstring>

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
    init(tutorialId, next, y, noFlash, slowOutput, text);
    m_Trigger = TriggerCode(trigger);
    value = triggerValue;
    value2 = triggerValue2;
    if (triggerText) valuetext = std::string(triggerText).substr(0, kValueTextMax);
}

void c_TutorialList::InitCorner(int x1, int y1, int x2, int y2) {
    m_Rect[0] = x1;
    m_Rect[1] = y1;
    m_Rect[2] = x2;
    m_Rect[3] = y2;
    m_HasRect = true;
}
