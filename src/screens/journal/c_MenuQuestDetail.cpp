/*
 * Fills a quest screen from its record and opens related screens from its buttons. init looks the
 * id up in g_Game->m_Quests, sets the header, then runs showStep once per condition and showReward
 * once. No quest pointer is kept between calls: the click handlers start from m_QuestId, and the
 * info handler looks the quest up again. The step counts are read while init runs and are not
 * refreshed here afterwards.
 */
#include "screens/journal/c_MenuQuestDetail.h"

#include <string>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "core/c_Sprite.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "save/c_UserData.h"
#include "screens/journal/JournalScreens.h"

using namespace journal;

namespace {

std::string slotName(const char* kind, int slot) { return kind + std::to_string(slot); }

// Ids are positions in m_NPCs. A negative id, one past the end or a missing game gives null, so
// callers must test the result.
const c_NPC* npcById(int id) {
    if (!g_Game || id < 0 || id >= static_cast<int>(g_Game->m_NPCs.size())) return nullptr;
    return g_Game->m_NPCs[id];
}

std::string iconOf(const c_ObjectList& o) { return o.ResourceIcon.empty() ? o.Resource : o.ResourceIcon; }

// A name the screen has no button for is skipped, so callers need not test for it.
void scaleButton(c_Interface* screen, const std::string& name, float scale) {
    if (c_Sprite* b = screen->FindButton(name.c_str())) b->setScale(scale);
}

// The count is not capped at the amount asked: 7 owned of 5 reads "7/5".
std::string progress(int have, int asked) { return std::to_string(have) + "/" + std::to_string(asked); }

}  // namespace

bool c_MenuQuestDetail::init(int value, int value2) {
    m_QuestId = value;
    c_Menu::init(value, value2);
    const c_Quest* found = nullptr;
    if (g_Game) {
        auto it = g_Game->m_Quests.find(m_QuestId);
        if (it != g_Game->m_Quests.end()) found = it->second;
    }
    // An unknown id, a null entry and a missing g_Game all end here, and init still returns true.
    // Past this point g_Game is known to be non-null, which showStep and showReward rely on when
    // they use it without a test.
    if (!found) {
        if (g_SceneManager) g_SceneManager->PopMenu(1);
        return true;
    }
    const c_Quest& q = *found;
    const float s = static_cast<float>(g_GlobalScalingInterface);

    if (q.Progress != 0) {
        Show(this, "menu_Optional", false);
        Show(this, "bullet_empty", false);
    }
    scaleButton(this, "Minimap", 0.6f * s);
    // The quest has been read: its giver no longer shows a new quest.
    if (q.m_NPCId >= 0 && q.m_NPCId < static_cast<int>(g_Game->m_NPCNewQuest.size()))
        g_Game->m_NPCNewQuest.reset(static_cast<size_t>(q.m_NPCId));

    SetText(this, "menu_Title", Text(q.name ? q.name->c_str() : nullptr));
    if (const c_NPC* npc = npcById(q.m_NPCId)) SetImage(this, "item_icon", std::string(npc->GetResource()) + "_face");
    else Show(this, "item_icon", false);
    scaleButton(this, "item_icon", 2 * s);
    SetText(this, "menu_Level", std::to_string(q.Level));

    for (int i = 0; i < c_Quest::kConditions; ++i) showStep(i, q);
    showReward(q);
    return true;
}

// Hides the four widgets of the row first and shows them again once the target of the step is
// found. An unhandled condition type, or an id that finds no item, monster or person, therefore
// leaves the row blank instead of showing the layout's placeholder contents.
void c_MenuQuestDetail::showStep(int i, const c_Quest& q) {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const std::string step = slotName("IconStep", i), object = slotName("IconObject", i);
    const std::string text = slotName("TextStep", i), quantity = slotName("TextQuantity", i);
    for (const std::string& n : {step, object, text, quantity}) Show(this, n, false);
    scaleButton(this, object, s);
    if (!g_UserData) return;
    const int value = q.m_ConditionValues[i], asked = q.m_ConditionQuantities[i];
    // Sets what the three kinds of step share. It makes the object picture visible but does not
    // choose it, so each case sets that image itself.
    auto shown = [&](const char* icon, const char* words) {
        SetImage(this, step, icon);
        SetText(this, text, Text(words));
        Show(this, step, true);
        Show(this, text, true);
        Show(this, object, true);
    };
    switch (q.m_ConditionTypes[i]) {
        case c_Quest::kOwnItem: {
            const c_ObjectList* o = g_Game->FindObject(value);
            if (!o) return;
            // An item that some recipe creates is presented as a craft step, any other as a gather
            // step.
            if (g_Game->RecipeExistsToCreateItem(static_cast<unsigned>(value))) shown("icon_craft", "StepCraft");
            else shown("icon_gather", "Gather");
            SetImage(this, object, iconOf(*o));
            scaleButton(this, object, 2 * s);
            // Object 150 is counted from the Coin field, not from the inventory.
            const int have = value == 150 ? g_UserData->Coin : g_UserData->GetNbInventory(value);
            SetText(this, quantity, progress(have, asked));
            Show(this, quantity, true);
            return;
        }
        case c_Quest::kMonsterKilled: {
            // The range test also protects the m_MonsterKilled lookup below, which uses the same
            // value as its index.
            const c_MonsterList* m = value >= 0 && value < BigData::kMonsters ? g_Game->FindMonster(value) : nullptr;
            if (!m) return;
            shown("icon_fight", "Kill");
            if (c_Sprite* icon = FindButton(object.c_str())) {
                icon->m_AnimDuration = static_cast<float>(m->animationSpeed);
                icon->SetImage(m->GetResource(2));
                // The width must be read after SetImage, since it depends on the picture. The
                // scale brings pictures of different sizes to one width of 48 * s: a picture 64
                // wide gets 0.75 * s, one 32 wide gets 1.5 * s. A width of 0 falls back to s and
                // avoids the division.
                const float w = icon->getContentSize().width;
                icon->setScale(w > 0 ? s * 1.5f * 32 / w : s);
            }
            SetText(this, quantity, progress(g_UserData->m_BigData.m_MonsterKilled[value], asked));
            Show(this, quantity, true);
            return;
        }
        case c_Quest::kTalkTo: {
            const c_NPC* npc = npcById(value);
            if (!npc) return;
            shown("icon_talk", "Talk to");
            SetImage(this, object, std::string(npc->GetResource()) + "_face");
            // For a talk step the quantity field holds a quest id, not an amount. The text appears
            // once that quest is flagged completed; an id out of range shows none.
            if (asked >= 0 && asked < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[asked]) {
                SetText(this, quantity, Text("code_32"));
                Show(this, quantity, true);
            }
            return;
        }
        default: return;
    }
}

// A reward of -1 and an id that finds no object are treated alike: title_reward_text replaces
// title_reward, and the item widgets are hidden. Types 6 and 21 show no quantity; type 5, or an
// empty description, shows no info button.
void c_MenuQuestDetail::showReward(const c_Quest& q) {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const c_ObjectList* o = q.m_RewardObject != -1 ? g_Game->FindObject(q.m_RewardObject) : nullptr;
    Show(this, "title_reward", o != nullptr);
    Show(this, "title_reward_text", o == nullptr);
    Show(this, "reward_quantity", o && o->Type != 6 && o->Type != 21);
    Show(this, "reward_icon", o != nullptr);
    Show(this, "Rewardinfoitem", o && o->Type != 5 && !o->description.empty());
    if (!o) return;
    SetText(this, "reward_quantity", std::to_string(q.m_RewardQuantity));
    SetImage(this, "reward_icon", iconOf(*o));
    scaleButton(this, "reward_icon", 2 * s);
}

void c_MenuQuestDetail::MenuItemClick(int) {
    if (Dragging()) return;
    c_Menu::MenuItemClick(0);
    // The 0 goes with a quest id; the hint popup opens the same screen with 1 and a hint id.
    Push("questmap", m_QuestId, 0, false);
}

void c_MenuQuestDetail::MenuItemInfo(int index) {
    if (Dragging() || !g_Game) return;
    auto it = g_Game->m_Quests.find(m_QuestId);
    if (it == g_Game->m_Quests.end() || !it->second) return;
    const c_Quest& q = *it->second;
    // Here -1 means no object, while an index of -1 means the reward. A quest without a reward
    // thus leaves object at -1 and the tap does nothing.
    int object = -1;
    if (index == -1) object = q.m_RewardObject;
    // Only an item step names an object; a monster or a person is no item.
    else if (index >= 0 && index < c_Quest::kConditions && q.m_ConditionTypes[index] == c_Quest::kOwnItem)
        object = q.m_ConditionValues[index];
    if (object == -1 || !g_Game->FindObject(object)) return;
    c_Menu::MenuItemInfo(index);
    Push("detailitem", object, 0, false);
}
