/*
 * Decides when a quest can be completed, takes what it asks for and pays its reward, all against
 * the global save g_UserData. IsReady needs all five condition slots to hold, RemoveItems then
 * charges the item slots and GiveRewards pays out. RemoveItems does not test again whether the
 * player can pay, so IsReady has to come first. None of the three marks the quest as completed.
 * The text side looks up the quest's text key, wraps the result for the dialog box once and
 * afterwards serves it from a cache.
 */
#include "game/c_Quest.h"

#include <cstring>
#include <string_view>

#include "core/ui/c_InterfaceLabel.h"
#include "game/CatalogueMath.h"
#include "core/Scales.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "save/c_Chest.h"

namespace {

bool questDone(int quest) {
    return quest >= 0 && quest < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[quest] != 0;
}

// A count of -1 stands for never owned, so an object that was owned and used up (count 0) still
// passes. An id outside the table counts as never owned.
int everOwned(int object) {
    return object >= 0 && object < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[object] != -1;
}

void addGathered(int object, int amount) {
    if (object < 0 || object >= BigData::kObjects) {
        CatalogueStat("WrongGatherID", object);
        return;
    }
    g_UserData->AddGathered(object, amount);
}

// Gold conversions of rewards, as for loot.
int raisedOnce(int n) { return TimesOnePointThree(n); }
// The second raise works on the int result of the first, so this can differ from one
// multiplication by 1.69.
int raisedTwice(int n) { return TimesOnePointThree(TimesOnePointThree(n)); }

}  // namespace

// The match is exact and case-sensitive. Null and unknown words give kNone, which Holds treats as
// fulfilled and AddCondition treats as a free slot.
int c_Quest::ConditionCode(const char* type) {
    static constexpr struct {
        std::string_view name;
        int code;
    } kCodes[] = {{"OwnItem", kOwnItem},       {"QuestCompleted", kQuestCompleted},
                  {"MonsterKilled", kMonsterKilled}, {"OutOfItem", kOutOfItem},
                  {"ConditionCompleted", kConditionCompleted}, {"TalkTo", kTalkTo},
                  {"NotQuestCompleted", kNotQuestCompleted}};
    if (!type) return kNone;
    const std::string_view word(type);
    for (const auto& c : kCodes)
        if (c.name == word) return c.code;
    return kNone;
}

// The condition arrays have no initialisers of their own, so they must be filled here:
// AddCondition finds a free slot by its kNone type.
c_Quest::c_Quest(int questId) : id(questId) {
    for (int i = 0; i < kConditions; ++i) {
        m_ConditionTypes[i] = kNone;
        m_ConditionValues[i] = 0;
        m_ConditionQuantities[i] = 0;
        m_ConditionDontRemove[i] = false;
    }
}

// A null title leaves the name as it was.
void c_Quest::Init(const char* text, const char* title, int next, bool repeat, bool self, bool generic, int level) {
    Init(text, next, repeat, self, generic, level);
    if (title) name = std::make_unique<std::string>(title);
}

void c_Quest::Init(const char* text, int next, bool repeat, bool self, bool generic, int level) {
    Text = text ? text : "";
    Next = next;
    Repeat = repeat;
    Self = self;
    Generic = generic;
    Level = level;
}

void c_Quest::AddCondition(int type, int value, int quantity, bool dontRemove) {
    for (int i = 0; i < kConditions; ++i) {
        if (m_ConditionTypes[i] != kNone) continue;
        m_ConditionTypes[i] = type;
        m_ConditionValues[i] = value;
        m_ConditionQuantities[i] = quantity;
        m_ConditionDontRemove[i] = dontRemove;
        // Needed here for a save in which condition 224 is already set; the other callers catch it
        // being set later.
        ReplaceItem568();
        return;
    }
}

// Looks only at slot 0 and goes one way: once 612 is stored, nothing turns it back. It runs again
// before each check and payment because condition 224 can be set after the quest was built.
void c_Quest::ReplaceItem568() {
    if (m_ConditionTypes[0] == kOwnItem && m_ConditionValues[0] == 568 && g_UserData && g_UserData->HasCondition(224))
        m_ConditionValues[0] = 612;
}

// A quest holds one reward, so a second call replaces the first. The else keeps object 50, once
// turned into 150, from being raised a third time.
void c_Quest::AddReward(int object, int quantity, bool dontGive) {
    if (object == 50) {
        object = 150;
        quantity = raisedTwice(quantity);
    } else if (object == 150) {
        quantity = raisedOnce(quantity);
    }
    m_RewardObject = object;
    m_RewardQuantity = quantity;
    m_RewardDontGive = dontGive;
}

void c_Quest::AddQuestLocation(int x, int y, int size) { m_Locations.push_back({x, y, size}); }

// The cache keeps the language and Text of the first call; a later change of either shows only
// after m_TextCache is reset.
const std::string& c_Quest::GetText() {
    if (!m_TextCache) m_TextCache = std::make_unique<std::string>(CreateString(c_CatalogueLinks::current().GetString(Text.c_str())));
    return *m_TextCache;
}

// The label is never shown by this method: it only measures. Its scale, font and width of 500
// decide where lines break, so they have to match the dialog box. The retain and release pair
// holds the label while the lambda uses it.
std::string c_Quest::CreateString(const std::string& text) {
    if (c_InterfaceLabel::UsesSystemFont(c_InterfaceLabel::CurrentLanguage())) return text;
    c_InterfaceLabel* label = c_InterfaceLabel::create("test", true);
    if (!label) return text;
    label->retain();
    label->setScale(static_cast<float>(g_GlobalScalingInterface));
    label->SetFont("font_extra_small");
    label->setDimensions(500, 0);
    label->setAlignment(vx::TextHAlignment::Left, vx::TextVAlignment::Top);
    std::string wrapped = WrapText(text, [label](const std::string& s) {
        label->setString(s);
        return label->getStringNumLines();
    });
    label->release();
    return wrapped;
}

// Copies the text one character at a time and measures the whole buffer after each. A changed line
// count means that this character made the box wrap; the word it belongs to is then taken back and
// written again behind an extra space.
std::string c_Quest::WrapText(const std::string& text, const std::function<int(const std::string&)>& lineCount) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t s = 0;                              // buffer position of the last space written
    size_t lineStartWord = std::string::npos;  // first letter of the word known to begin its line
    int lines = 0;                             // the box's line count for the buffer so far
    size_t i = 0;
    while (i < text.size()) {
        const int before = lines;
        const char c = text[i];
        out.push_back(c);
        lines = lineCount(out);
        const size_t at = out.size() - 1;
        // The first character takes the count from 0 to 1, which is no wrap.
        if (before == 0 || lines == before) {
            if (c == ' ') s = at;
            ++i;
            continue;
        }
        // The character follows a space, so no earlier letters of its word stand on the line above
        // and nothing has to be taken back.
        if (at > 0 && out[at - 1] == ' ') {
            s = at;
            lineStartWord = at;
            ++i;
            continue;
        }
        // The word being written moved to a new line. When it already begins a line (or is the
        // first word), moving it again would repeat for ever: it breaks where the box breaks it.
        const size_t lastSpace = at == 0 ? std::string::npos : out.rfind(' ', at - 1);
        const size_t wordStart = lastSpace == std::string::npos ? 0 : lastSpace + 1;
        if (lastSpace == std::string::npos || wordStart == lineStartWord) {
            if (c == ' ') s = at;
            ++i;
            continue;
        }
        // Start it again after one more space.
        const size_t letters = out.size() - (s + 1);
        // With a box five characters wide, "ab cde" wraps at the "e" with s = 2: three letters are
        // cut, the buffer becomes "ab" and two spaces, and i goes from 5 back to 3, the "c". When
        // the "e" wraps the box again, lineStartWord matches and the word stays.
        out.resize(s + 1);
        out.push_back(' ');
        s = out.size() - 1;
        lineStartWord = s + 1;
        i -= letters - 1;  // back to the word's first letter
    }
    return out;
}

// Reads g_UserData without a null test; IsReady makes that test first. An empty slot holds.
bool c_Quest::Holds(int slot) const {
    const int type = m_ConditionTypes[slot];
    const int v = m_ConditionValues[slot];
    const int q = m_ConditionQuantities[slot];
    switch (type) {
        case kNone: return true;
        case kOwnItem:
            // Object 150 is gold and is counted in Coin, not in the inventory. For other objects a
            // quantity of 0 asks whether the object was ever owned, even if none is left.
            if (v == 150) return g_UserData->Coin >= q;
            if (q == 0) return everOwned(v);
            return g_UserData->GetNbInventory(v) >= q;
        case kQuestCompleted: return questDone(v);
        case kMonsterKilled:
            return v >= 0 && v < BigData::kMonsters && g_UserData->m_BigData.m_MonsterKilled[v] >= q;
        case kOutOfItem: return g_UserData->GetNbInventory(v) == 0;
        case kConditionCompleted: return v <= 999 && g_UserData->HasCondition(v);
        // This type carries its quest id in the quantity, not in the value.
        case kTalkTo: return questDone(q);
        case kNotQuestCompleted: return !questDone(v);
        default: return true;
    }
}

// A completed quest becomes ready again only with Repeat set. A quest without conditions is ready
// at once.
bool c_Quest::IsReady() {
    if (!g_UserData) return false;
    ReplaceItem568();
    if (questDone(id) && !Repeat) return false;
    for (int i = 0; i < kConditions; ++i)
        if (!Holds(i)) return false;
    return true;
}

void c_Quest::RemoveItems() {
    if (!g_UserData) return;
    ReplaceItem568();
    for (int i = 0; i < kConditions; ++i) {
        if (m_ConditionTypes[i] != kOwnItem || m_ConditionDontRemove[i]) continue;
        const int v = m_ConditionValues[i];
        const int q = m_ConditionQuantities[i];
        // Object 221 is reset whatever the quantity, and gold comes out of Coin. The sums are made
        // in 64 bits so that extreme quantities cannot overflow before SaturatedInt brings them
        // back to int.
        if (v == 221)
            g_UserData->ResetInventory(221);
        else if (v == 150)
            g_UserData->Coin = SaturatedInt(static_cast<int64_t>(g_UserData->Coin) - q);
        else
            g_UserData->AddInventory(v, SaturatedInt(-static_cast<int64_t>(q)), false);
    }
}

void c_Quest::GiveRewards() {
    if (!g_UserData || !g_Game) return;
    ReplaceItem568();
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    // Stands before the return below, so quest 444 makes this equipment change even when it pays
    // no reward. It needs 619 in equipment slot 9 and none in the inventory.
    if (id == 444 && g_UserData->Equipment && g_UserData->Equipment->Size() > 9 &&
        g_UserData->Equipment->m_Items[9] == 619 &&
        g_UserData->GetNbInventory(619) == 0)
        g_UserData->Equipment->AddItem(603, 1, 9);
    if (m_RewardObject == -1 || m_RewardDontGive) return;
    const int R = m_RewardObject;
    const int Q = m_RewardQuantity;
    c_ObjectList* type = g_Game->FindObject(R);
    // Rewards that name no catalogued object are refused when the file is read.
    if (!type) return;
    if (type->Type != 24) links.ShowReward(R);
    // Has to be read before addGathered changes the count. When 732 or 733 has been gathered
    // exactly once, neither the inventory nor the gathered count grows, so the count stays at 1.
    const bool once732 = (R == 732 || R == 733) && g_UserData->GetNbGathered(R) == 1;
    // Two units of a type 6 reward add 120 to the maximum. HP is filled after the raise so that it
    // uses the new maximum.
    if (type->Type == 6 || type->Type == 21) {
        g_UserData->SetMaxHP(SaturatedInt(g_UserData->MaxHP + static_cast<int64_t>(Q) * (type->Type == 6 ? 60 : 30)));
        g_UserData->SetHp(g_UserData->MaxHP);
    } else if (R == 25) {
        g_UserData->SetExp(SaturatedInt(static_cast<int64_t>(g_UserData->Exp) + Q));
    } else if (R == 150) {
        g_UserData->Coin = SaturatedInt(static_cast<int64_t>(g_UserData->Coin) + Q);
    } else if (type->Type == 23) {
        // The scroll is added with amount 0, since the reward is the spell it teaches.
        g_UserData->AddInventory(R, 0, true);
        g_UserData->SetSpellKnown(type->Spell);
        links.SetExplanation(links.GetString("code_63"), R);
    } else if (type->Type != 24) {
        if (!once732) g_UserData->AddInventory(R, Q, false);
        // Object 117 is a bundle: Q units each of 118 to 124 and of 179 come with it, and plan 113
        // is marked learned without the ingredient check that plans normally go through.
        if (R == 117) {
            for (int o = 118; o <= 124; ++o) g_UserData->AddInventory(o, Q, false);
            g_UserData->AddInventory(179, Q, false);
            addGathered(179, 1);
            g_UserData->m_BigData.m_RecipeLearned[113] = 1;
            g_Game->m_NewRecipe = true;
        }
    }
    links.AutoEquip(R);
    // These two bring their companion objects, one of each whatever Q is: 126 to 129 for 125, and
    // 131 to 133 for 130.
    if (R == 125 || R == 130) {
        const int first = R == 125 ? 126 : 131;
        const int last = R == 125 ? 129 : 133;
        for (int o = first; o <= last; ++o) {
            g_UserData->AddInventory(o, 1, false);
            addGathered(o, 1);
        }
    }
    // Comes after the inventory changes, because plans are learned from the objects the player has
    // owned.
    g_Game->CheckForAvailablerecipe();
    links.StopMoving();
    // Type 24 never enters the inventory, so the player sees it only as a pick-up at their own
    // tile, and the gathered count below keeps the record of it.
    if (type->Type == 24) {
        int pc = 0, pr = 0;
        links.PlayerTile(pc, pr);
        links.ShowPickUp(type, Q, pc, pr);
    }
    if (!once732) addGathered(R, Q);
    for (int trigger : {2, 30, 27}) links.CheckForTutorial(trigger, R, 0, nullptr);
}
