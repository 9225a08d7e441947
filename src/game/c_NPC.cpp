#include "game/c_NPC.h"

#include <cstring>

#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "save/c_UserData.h"

namespace {

bool questDone(int quest) {
    return g_UserData && quest >= 0 && quest < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[quest] != 0;
}

c_Quest* questOf(int quest) {
    if (!g_Game) return nullptr;
    auto it = g_Game->m_Quests.find(quest);
    return it == g_Game->m_Quests.end() ? nullptr : it->second;
}

// Shops that stay closed until a quest is done: NPC id, quest.
constexpr int kGatedShops[][2] = {{8, 126}, {30, 305}, {56, 434}, {65, 675}, {67, 683}, {68, 686}};

}  // namespace

c_NPC::c_NPC(int npcId) : id(npcId) {}

void c_NPC::Init(const char* resource, const char* npcName, const char* bubble, int x, int y, int currency) {
    Init(resource, nullptr, -1, npcName, bubble, x, y, currency);
}

void c_NPC::Init(const char* resource, const char* second, int condition, const char* npcName, const char* bubble,
                 int x, int y, int currency) {
    Resource = resource ? resource : "";
    SecondResource = second ? second : "";
    Condition = condition;
    Name = npcName ? npcName : "";
    Bubble = bubble && strcmp(bubble, "left") == 0 ? 0 : 1;
    m_ShopKind = kNoShop;
    Board = false;
    MainMapLocationX = x;
    MainMapLocationY = y;
    Currency = currency;
}

void c_NPC::AddQuest(int quest) {
    m_Quests.push_back(quest);
    if (c_Quest* q = questOf(quest)) q->m_NPCId = id;
    m_ShopKind = kNoShop;
}

void c_NPC::AddShop(int item, int cost, int kind) {
    m_Shop.push_back({item, cost});
    m_ShopKind = kind;
    for (const auto& gate : kGatedShops)
        if (id == gate[0] && !questDone(gate[1])) m_ShopKind = kNoShop;
}

const char* c_NPC::GetResource() const {
    if (Condition != -1 && Condition <= 999 && !SecondResource.empty() && g_UserData &&
        g_UserData->HasCondition(Condition))
        return SecondResource.c_str();
    return Resource.c_str();
}

int c_NPC::GetQuest() const {
    for (int quest : m_Quests)
        if (c_Quest* q = questOf(quest); q && q->IsReady()) return quest;
    return -1;
}

int c_NPC::GetCurrentQuest() const {
    bool previousDone = false;
    for (size_t i = 0; i < m_Quests.size(); ++i) {
        c_Quest* q = questOf(m_Quests[i]);
        if (!q) continue;
        if (questDone(q->id)) {
            previousDone = true;
            continue;
        }
        if (q->name) {
            if (i == 0 && q->IsReady()) return q->id;
            if (i != 0 && previousDone) return q->id;
        }
        previousDone = false;
    }
    return 0;
}

bool c_NPC::HasOptionalNotCompleted() const {
    for (int quest : m_Quests) {
        const c_Quest* q = questOf(quest);
        if (q && !questDone(quest) && !q->Repeat && q->m_RewardObject != -1) return true;
    }
    return false;
}

bool c_NPC::IsShopEmpty() const {
    if (m_Shop.empty()) return true;
    for (const s_ShopEntry& e : m_Shop) {
        const c_ObjectList* o = g_Game ? g_Game->FindObject(e.item) : nullptr;
        if (!o) continue;  // entries without a catalogued object are refused when the file is read
        if (o->Max == -1 || !g_UserData || g_UserData->GetNbGathered(e.item) < o->Max) return false;
    }
    return true;
}
