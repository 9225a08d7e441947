// The object, monster, NPC and quest readers over any text: a document is read by all three (one
// text may carry every section), never crashes, and the records it leaves can be asked everything
// their rules answer without reading outside a table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CatalogueText.h"
#include "game/c_MonsterList.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "game/c_RecipeList.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"

namespace {

// A box of 40 characters for the quest text wrap, breaking long words at its edge.
int lineCount(const std::string& s) {
    if (s.empty()) return 0;
    int lines = 1, x = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++x;
            ++i;
            continue;
        }
        size_t end = s.find(' ', i);
        if (end == std::string::npos) end = s.size();
        if (x > 0 && x + static_cast<int>(end - i) > 40) {
            ++lines;
            x = 0;
        }
        for (; i < end; ++i, ++x)
            if (x >= 40) {
                ++lines;
                x = 0;
            }
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    c_UserData* user = &fuzzPlayer();
    c_Game* game = readCatalogues(data, size, {&c_Game::ReadObjects, &c_Game::ReadMonsters, &c_Game::ReadNPCs});

    // Some state for the rules to look at: a few things owned, killed, done.
    for (int id = 0; id < BigData::kObjects; id += 7) user->m_BigData.m_NbInventory[id] = static_cast<int16_t>(id % 5);
    for (int id = 0; id < BigData::kQuests; id += 3) user->m_BigData.m_QuestCompleted[id] = 1;
    user->m_BigData.m_MonsterKilled[1] = 4;
    user->Coin = 50;

    for (auto& [id, m] : game->m_Monsters) {
        (void)m->GetHP();
        (void)m->GetDamage();
        (void)m->GetExp();
        (void)m->Dropcurrency();
        (void)m->FindLoot();
        for (int facing = 0; facing < 4; ++facing) {
            (void)m->GetResource(facing);
            (void)m->GetResourceMoving(facing);
        }
    }
    for (c_RecipeList* r : game->m_Recipes) {
        (void)r->CanCreate();
        (void)r->CanCreate(2);
        r->CheckForAvailablerecipe();
    }
    for (c_SeedList* s : game->m_Seeds) {
        s->update(0.5f);
        (void)s->GetTile();
    }
    for (auto& [id, q] : game->m_Quests) {
        (void)q->IsReady();
        q->RemoveItems();
        (void)c_Quest::WrapText(q->Text, lineCount);
    }
    for (c_NPC* n : game->m_NPCs) {
        (void)n->GetQuest();
        (void)n->GetCurrentQuest();
        (void)n->HasOptionalNotCompleted();
        (void)n->IsShopEmpty();
        (void)n->GetResource();
    }
    for (int id : {0, 5899, 5900, 5999, 6000, -1}) {
        (void)game->FindSpawn(id);
        (void)game->FindMonsterSpawn(id);
    }
    (void)game->HasNewItem(-1);

    // The recorded statistics and the saved spawn states of this input must not leak into the next.
    releaseCatalogues(game);
    user->Init();
    return 0;
}
