// The tutorial, hint and game data readers over any text: a document is read by all three (one text
// may carry every section), never crashes, the hints' rules read any record safely, and what they
// keep holds the ids, lengths and places the screens and the save index by.
#include <cstddef>
#include <cstdint>

#include "CatalogueText.h"
#include "base/Director.h"
#include "game/c_HelpList.h"
#include "game/c_TutorialList.h"
#include "save/BigData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static bool ready = [] {
        vx::Director::getInstance()->setFrameSize(1000, 600);
        return true;
    }();
    (void)ready;
    fuzzPlayer();
    c_Game* game = readCatalogues(data, size, {&c_Game::ReadTutorials, &c_Game::ReadHelp, &c_Game::ReadGameData});

    for (const c_TutorialList* t : game->m_Tutorials) {
        if (!t || t->m_Id < 0 || t->m_Id >= BigData::kTutorials) __builtin_trap();
        if (t->valuetext.size() > c_TutorialList::kValueTextMax) __builtin_trap();
        if (t->m_Trigger < 0 || t->m_Trigger > c_TutorialList::kTriggerCount) __builtin_trap();
    }
    for (const auto& [id, h] : game->m_Helps) {
        if (!h || h->m_Id != id || id < 0 || id >= BigData::kHelps) __builtin_trap();
        // Whatever ids a record names, its rules read the save within its tables.
        (void)h->IsReady();
        (void)h->IsCompleted();
    }
    for (int i = 0; i < c_Game::kMapEntrances; ++i) {
        const s_MapEntranceInfo& e = game->m_MapEntrances[i];
        if (e.id != i || e.Name.size() > 49) __builtin_trap();
        // A name finds the first entrance that has it.
        const s_MapEntranceInfo* found = game->GetMapEntranceInfoFromName(e.Name.c_str());
        if (!found || found > &e || found->Name != e.Name) __builtin_trap();
    }
    if (game->m_Version.size() > 99) __builtin_trap();

    releaseCatalogues(game);
    return 0;
}
