/*
 * Runs a conversation as a chain of quests: LoadPage picks the quest for the current id, or its
 * Next one, and lays out either a notice board or a speech box with a portrait. Each update then
 * types a little more of the text and, once it is all shown, completes the quest a single time per
 * page. Completion hands out the rewards, marks the quest done and refreshes NPC state, while a
 * reward passed to ShowReward is animated by flyReward. An id of -1 means the dialog is over, and
 * the destructor runs the follow-up work for the last id.
 */
#include "screens/story/c_Dialog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/story/c_StoryScript.h"
#include "text/Label.h"
#include "world/c_Map.h"

namespace {

// Set only while complete runs a quest's item removal and rewards, so that code reached from there
// can find the dialog through Completing.
c_Dialog* g_Completing = nullptr;

float scale() { return static_cast<float>(g_GlobalScalingInterface); }
float halfWidth() { return static_cast<float>(GetVisibleWidth() / 2); }
float halfHeight() { return static_cast<float>(GetVisibleHeight() / 2); }

// Without a save, or with an id outside the table, a quest counts as not done.
bool questDone(int quest) {
    return g_UserData && quest >= 0 && quest < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[quest];
}

void markDone(int quest) {
    if (!g_UserData || quest < 0 || quest >= BigData::kQuests) return;
    g_UserData->m_BigData.m_QuestCompleted[quest] = 1;
    g_UserData->SaveUserData();
}

// Null when there is no game or quest, or when the quest's NPC id lies outside the list; the entry
// found may itself be null, so callers test the result.
c_NPC* npcOf(const c_Quest* q) {
    if (!g_Game || !q || q->m_NPCId < 0 || q->m_NPCId >= static_cast<int>(g_Game->m_NPCs.size())) return nullptr;
    return g_Game->m_NPCs[q->m_NPCId];
}

// The NPC's current quest is one worth announcing: it exists, is not repeatable and has a title.
bool offersTitledQuest(const c_NPC* npc) {
    if (!npc || !g_Game) return false;
    auto it = g_Game->m_Quests.find(npc->GetCurrentQuest());
    return it != g_Game->m_Quests.end() && it->second && !it->second->Repeat && it->second->name;
}

void setY(c_Sprite* s, float y) {
    if (s) s->setPosition(s->getPositionX(), y);
}
void setY(c_InterfaceLabel* l, float y) {
    if (l) l->setPosition(l->getPositionX(), y);
}
void raise(c_Sprite* s, float by) {
    if (s) s->setPosition(s->getPositionX(), s->getPositionY() - by);
}
void show(c_Sprite* s, bool on) {
    if (s) s->setVisible(on);
}

// The bytes of the UTF-8 sentence ends the typewriter pauses after.
const char* const kWideStops[] = {"\xE0\xA5\xA4", "\xE3\x80\x82", "\xEF\xBC\x8E", "\xEF\xBC\x81", "\xEF\xBC\x9F"};

// Compares bytes, which is enough for a multi-byte stop. The size test comes first because the
// subtraction would otherwise wrap below zero.
bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

c_Scene* c_Dialog::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Dialog>(name, value, value2);
}

c_Dialog* c_Dialog::Completing() { return g_Completing; }

c_Dialog::c_Dialog(const char* name) : c_Menu(name) {}

c_Quest* c_Dialog::QuestFor(int dialogId) {
    if (!g_Game) return nullptr;
    // Dialog 600 is replaced by 42 while condition 48 is unset and the target challenge count is
    // 0; a missing save counts as unset. The test runs on every lookup, so the quest behind an id
    // can change while the dialog is open.
    if (dialogId == 600 && !(g_UserData && g_UserData->HasCondition(48)) && g_Game->m_TargetChallengeCount == 0)
        dialogId = 42;
    auto it = g_Game->m_Quests.find(dialogId);
    return it != g_Game->m_Quests.end() ? it->second : nullptr;
}

// The pause depends on the last character already on screen: after "Hi." the next one waits
// kSentenceDelay, after "Hi" only kCharacterDelay.
float c_Dialog::StepDelay(const std::string& shown) {
    if (shown.empty()) return kCharacterDelay;
    const char last = shown.back();
    if (last == '.' || last == '!' || last == '?') return kSentenceDelay;
    for (const char* stop : kWideStops)
        if (endsWith(shown, stop)) return kSentenceDelay;
    return kCharacterDelay;
}

std::string c_Dialog::NextStep(const std::string& shown, const std::string& whole) {
    if (shown.size() >= whole.size()) return whole;
    // One step adds a whole UTF-8 character. The loop that follows skips continuation bytes, those
    // of the form 10xxxxxx: if a three-byte character starts at byte 1, end goes from 2 to 4, and
    // the label is not given half a character.
    size_t end = shown.size() + 1;
    while (end < whole.size() && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80) ++end;
    return whole.substr(0, end);
}

// For four languages the count is estimated from the length, rounded up: with 20 characters to a
// line, 41 characters give (41 + 19) / 20 = 3 lines. The others use the label's own measure. The
// result is at least 1, also for an empty text or a missing label.
int c_Dialog::LineCount(c_InterfaceLabel* label) {
    if (!label) return 1;
    const int L = label->getStringLength();
    int lines;
    switch (c_InterfaceLabel::CurrentLanguage()) {
        case 1:
        case 9: lines = (L + 19) / 20; break;
        case 8: lines = (L + 24) / 25; break;
        case 20: lines = (L + 44) / 45; break;
        default: lines = label->getStringNumLines(); break;
    }
    return std::max(lines, 1);
}

// Height of the portrait above or below the centre offset for 3 to 8 lines, in interface units.
// Counts outside that range use the nearest end, so 1 line gives 125 and 10 lines give 24; 5 lines
// give 95.
int c_Dialog::PortraitOffset(int lines) {
    static const int kOffsets[] = {125, 110, 95, 80, 54, 24};
    return kOffsets[std::clamp(lines, 3, 8) - 3];
}

bool c_Dialog::isBoard() const {
    const c_NPC* npc = npcOf(m_Quest);
    return npc && npc->Board;
}

bool c_Dialog::init(int value, int value2) {
    m_DialogId = value;
    m_ShowNewQuest = false;
    m_RewardTimer = 0;
    const float s = scale();
    const float x = halfWidth(), y = halfHeight() + 200 * s;

    m_RewardIcon = c_Sprite::create();
    // This reference belongs to the dialog and keeps the icon alive after its removal from the
    // children; closingHooks gives it back.
    m_RewardIcon->retain();
    m_RewardIcon->setGlobalZOrder(3);
    m_RewardIcon->setAnchorPoint({0.5f, 0.5f});
    m_RewardIcon->setScale(s);
    m_RewardIcon->setPosition(x, y);
    m_RewardIcon->setVisible(false);

    m_RewardLabel = new vx::Label();
    m_RewardLabel->setGlobalZOrder(3);
    m_RewardLabel->setAnchorPoint({0.5f, 0.5f});
    m_RewardLabel->setScale(s);
    // The label's y is the screen height minus the icon's, here and wherever the two move
    // together: with a height of 800 and an icon at 600 the label goes to 200.
    m_RewardLabel->setPosition(x, static_cast<float>(GetVisibleHeight()) - y);
    m_RewardLabel->setColor({255, 255, 255});
    if (m_RewardLabel->setBMFontFilePath("tolm_fonts/font_extra_small.fnt")) m_RewardLabel->setAliasTexParameters();
    m_RewardLabel->setLineSpacing(-5);
    m_RewardLabel->setWidth(200);
    m_RewardLabel->setHorizontalAlignment(vx::TextHAlignment::Left);
    m_RewardLabel->setVisible(false);

    c_Menu::init(value, value2);

    m_TextTimer = 0;
    if (c_InterfaceLabel* text = FindLabel("DialogText")) text->setVerticalAlignment(vx::TextVAlignment::Center);
    addChild(m_RewardIcon);
    addChild(m_RewardLabel);
    show(FindButton("portal"), false);
    if (g_Player && !g_Player->SameAnimation("Obtient_Devant")) g_Player->StopMoving();
    return true;
}

// The statistic is sent first because it carries the id. Setting the id to -1 then makes LoadPage,
// update and SkipText do nothing more and lets closingHooks skip the story hooks.
void c_Dialog::closeMissing() {
    if (g_UserData) g_UserData->SendStat("DialogWithoutQuest", m_DialogId);
    m_DialogId = -1;
    m_Quest = nullptr;
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}

void c_Dialog::LoadPage(int page) {
    for (const char* extra : {"DialogText0", "DialogText2"})
        if (c_InterfaceLabel* l = FindLabel(extra)) l->setVisible(false);
    if (m_DialogId == -1) return;

    if (page == 0) {
        m_Quest = QuestFor(m_DialogId);
        if (!m_Quest) return closeMissing();
    } else {
        // The page number is not an index: any page other than 0 means one step along Next from
        // the current quest, and a Next of -1 closes the dialog.
        c_Quest* current = QuestFor(m_DialogId);
        if (!current) return closeMissing();
        if (current->Next == -1) {
            if (g_SceneManager) g_SceneManager->PopMenu(1);
            return;
        }
        m_DialogId = current->Next;
        m_Quest = QuestFor(m_DialogId);
        if (!m_Quest) return closeMissing();
    }

    const float s = scale(), H2 = halfHeight();
    c_InterfaceLabel* text = FindLabel("DialogText");
    c_Sprite* arrow = FindButton("arrownext");
    c_Sprite* close = FindButton("menuclose");
    c_Sprite* frame = FindButton("cadre_perso");
    c_Sprite* face = FindButton("icon_perso");
    c_Sprite* background = FindButton("menubackground_small");
    // The layout position is remembered only once. The board branch moves the button relative to
    // it, and reading it again on a later page would add the offset twice.
    if (close && !m_ClosePlaced) {
        m_CloseX = close->getPositionX();
        m_CloseY = close->getPositionY();
        m_ClosePlaced = true;
    }

    // The line count: the label's own, or the character count of the scripts it cannot measure.
    m_Whole = m_Quest->GetText();
    // The whole text goes into the label first so that its lines can be measured; the text really
    // shown replaces it below.
    if (text) text->setString(m_Whole);
    const int lines = LineCount(text);
    const int e = std::clamp(lines, 3, 8);

    const bool board = isBoard();
    // The first page of a board is readable at once. All other pages start empty and are typed out
    // by update.
    m_Shown = page == 0 && board ? m_Whole : std::string();
    if (text) {
        text->setString(m_Shown);
        setY(text, H2 + 150 * s);
    }

    if (board) {
        const float offsets[2] = {-140, 140};
        const char* const names[2] = {"DialogText0", "DialogText2"};
        for (int i = 0; i < 2; ++i) {
            c_InterfaceLabel* l = FindLabel(names[i]);
            if (!l) continue;
            l->setVisible(true);
            setY(l, H2 + offsets[i] * s);
            // Boards 77 and 408 borrow the upper and lower texts of dialogs 71 and 399; on any
            // other board these labels keep the text they have.
            const char* key = m_DialogId == 77 ? (i ? "Dialog_71_2" : "Dialog_71_0")
                              : m_DialogId == 408 ? (i ? "Dialog_399_2" : "Dialog_399_0")
                                                  : nullptr;
            if (key && g_Localization) l->setString(g_Localization->GetString(key));
        }
        if (background) {
            setY(background, H2);
            background->SetImage("board");
        }
        if (text) {
            text->setWidth(280);
            text->SetFont("letter");
            text->setHorizontalAlignment(vx::TextHAlignment::Center);
            setY(text, H2);
        }
        show(frame, false);
        show(face, false);
        if (close) {
            close->setPosition(m_CloseX - 190 * s, m_CloseY - 305 * s);
            close->setVisible(true);
        }
        show(arrow, false);
    } else {
        // A taller text shifts the portrait and the buttons together. For 5 lines the offset is
        // 95, which puts the portrait at 70 and the buttons at 75 scaled units from the centre.
        const float Y = static_cast<float>(PortraitOffset(e)) * s + H2;
        for (c_Sprite* p : {frame, face}) {
            setY(p, Y - 25 * s);
            show(p, true);
        }
        for (c_Sprite* b : {arrow, close}) {
            setY(b, Y - 20 * s);
            // Both buttons stay hidden while the text is typed; update shows the one that fits
            // when it is finished.
            show(b, false);
        }
        c_NPC* npc = npcOf(m_Quest);
        static const int kFaceIds[] = {584, 586, 587, 588, 758, 759, 760, 768, 769};
        const bool bigFace = std::find(std::begin(kFaceIds), std::end(kFaceIds), m_DialogId) != std::end(kFaceIds);
        // Moves the text and its background to the raised position and takes the given sprites 250
        // scaled units off the y they were just given, so it has to run after the placement above.
        auto raiseBox = [&](std::initializer_list<c_Sprite*> moved) {
            setY(text, H2 - 100 * s);
            setY(background, H2 - 100 * s);
            for (c_Sprite* m : moved) raise(m, 250 * s);
        };
        auto poseStill = [] {
            if (g_Player && !g_Player->SameAnimation("Obtient_Devant")) g_Player->SetAllImage("Arret_Devant", false);
        };
        // The order decides: a thought of the player wins over the listed dialogs, and those win
        // over generic quests. The last branch can use npc without a test because a missing NPC is
        // caught before it.
        if (m_Quest->Self) {
            raiseBox({arrow, close, frame, face});
            if (face) {
                face->SetImage("self_thinking");
                face->setScale(s);
            }
            poseStill();
        } else if (bigFace && npc) {
            raiseBox({arrow, close, frame, face});
            if (face) {
                face->SetImage((npc->GetResource() + std::string("_face")).c_str());
                face->setScale(2 * s);
            }
        } else if (m_Quest->Generic || !npc) {
            // A quest of nobody in particular shows no portrait.
            raiseBox({arrow, close});
            show(face, false);
            show(frame, false);
            if (m_Quest->Generic) poseStill();
        } else if (face) {
            face->SetImage((npc->GetResource() + std::string("_face")).c_str());
            face->setScale(2 * s);
        }
        // The clamped count picks the image, so the names run from "menu_background_3" to
        // "menu_background_8". An empty text leaves the background as it is.
        if (background && !m_Whole.empty()) background->SetImage(("menu_background_" + std::to_string(e)).c_str());
    }

    // Each page is a quest of its own, so the flag is cleared to let update complete the new one.
    m_Completed = false;

    // The quest's condition holds from the moment its page opens.
    if (const int c = m_Quest->m_SetCondition; c != -1 && g_UserData) {
        if (g_Game) {
            if (g_Game->m_CurrentMap) g_Game->m_CurrentMap->SetConditionsTiles(c, -1, false);
            // The main map is updated only when it is a different map, so the same tiles are not
            // processed twice.
            if (g_Game->m_MainMap && g_Game->m_MainMap != g_Game->m_CurrentMap)
                g_Game->m_MainMap->SetConditionsTiles(c, -1, false);
        }
        if (c == 0 || c == 1) g_UserData->SendStat("SettingCondition0or1", 1);
        g_UserData->SetCondition(c, false);
    }
    m_Page = page;
}

void c_Dialog::update(float dt) {
    // Only the menu's own update depends on m_Active. Typing, completion and the reward's flight
    // go on while the dialog is inactive.
    if (m_Active) c_Menu::update(dt);
    if (m_DialogId != -1) {
        c_Quest* q = QuestFor(m_DialogId);
        if (!q) {
            closeMissing();
        } else {
            const std::string& whole = q->GetText();
            m_TextTimer += dt;
            // At most one character is added per update, and the timer restarts from 0, so a long
            // frame does not make several appear together.
            if (m_TextTimer >= StepDelay(m_Shown)) {
                m_TextTimer = 0;
                // The finished text waits one more delay before a button appears: the arrow if
                // another quest follows, otherwise the close button. Dialog 782 shows neither.
                if (m_Shown == whole) {
                    const bool last = q->Next == -1;
                    show(FindButton("arrownext"), m_DialogId != 782 && !last);
                    show(FindButton("menuclose"), m_DialogId != 782 && last);
                } else {
                    m_Shown = NextStep(m_Shown, whole);
                    if (c_InterfaceLabel* text = FindLabel("DialogText")) text->setString(m_Shown);
                }
            }
            // Completion does not wait for the buttons. It happens in the update that types the
            // last character, or in the next update after SkipText, and m_Completed keeps it to
            // once per page.
            if (m_Shown == whole && !m_Completed) complete(q);
        }
    }
    flyReward(dt);
}

void c_Dialog::complete(c_Quest* q) {
    // The rewards fly from this dialog, whatever screen lies over it meanwhile.
    c_Dialog* before = g_Completing;
    // The previous value is put back afterwards, so a completion nested inside another one leaves
    // the outer dialog in place.
    g_Completing = this;
    q->RemoveItems();
    q->GiveRewards();
    g_Completing = before;

    // The old state has to be read before markDone overwrites it. An id outside the table keeps
    // this true, so it does not announce a new quest.
    bool wasDone = true;
    if (q->id >= 0 && q->id < BigData::kQuests) {
        wasDone = questDone(q->id);
        markDone(q->id);
    } else if (g_UserData) {
        g_UserData->SendStat("WrongQuestID", q->id);
    }
    if (!wasDone && m_Quest && !m_Quest->Repeat && offersTitledQuest(npcOf(m_Quest))) m_ShowNewQuest = true;
    // Quests 770 and 771 count as one: finishing either marks both as done.
    if (q->id == 770) markDone(771);
    if (q->id == 771) markDone(770);

    c_NPC* npc = npcOf(q);
    auto newQuestBit = [&](bool on) {
        if (g_Game && npc && npc->id >= 0 && static_cast<size_t>(npc->id) < g_Game->m_NPCNewQuest.size())
            g_Game->m_NPCNewQuest[static_cast<size_t>(npc->id)] = on;
    };
    // The NPC's new-quest mark is cleared first and set again further down only if the NPC now
    // offers a titled, non-repeating quest.
    newQuestBit(false);

    static const struct {
        int dialog, npc;
    } kShops[] = {{126, 8}, {305, 30}, {416, 56}, {675, 65}, {683, 67}, {686, 68}};
    for (const auto& shop : kShops) {
        // Finishing one of these dialogs turns the paired NPC into a shop, for example dialog 126
        // and NPC 8. Dialog 416 does so only when quest 434 is done as well.
        if (m_DialogId != shop.dialog || (shop.dialog == 416 && !questDone(434))) continue;
        if (g_Game && shop.npc < static_cast<int>(g_Game->m_NPCs.size()) && g_Game->m_NPCs[shop.npc])
            g_Game->m_NPCs[shop.npc]->m_ShopKind = c_NPC::kShop;
    }
    if (offersTitledQuest(npc)) newQuestBit(true);
    if (g_Game) g_Game->CheckForAvailablerecipe();
    m_Completed = true;
}

// Only the text jumps to its end here; the next update completes the quest and the buttons follow
// after the usual delay. Dialog 782 cannot be skipped.
void c_Dialog::SkipText() {
    if (m_DialogId == -1 || m_DialogId == 782) return;
    c_Quest* q = QuestFor(m_DialogId);
    if (!q) return closeMissing();
    m_Shown = q->GetText();
    if (c_InterfaceLabel* text = FindLabel("DialogText")) text->setString(m_Shown);
}

void c_Dialog::ShowReward(int object) {
    if (!m_RewardIcon || !m_RewardLabel) return;
    const float s = scale();
    m_RewardTimer = kRewardSeconds;
    // In dialog 6 the reward is shown as object 75 whatever object was passed in, and flyReward
    // also picks its target by that number.
    const int shown = m_DialogId == 6 ? 75 : object;
    const float x = halfWidth(), y = isBoard() ? halfHeight() : halfHeight() + 200 * s;
    m_RewardStartX = x;
    m_RewardStartY = y;
    m_RewardIcon->setPosition(x, y);
    m_RewardLabel->setPosition(x + 335 * s, static_cast<float>(GetVisibleHeight()) - y);
    const c_ObjectList* type = g_Game ? g_Game->FindObject(shown) : nullptr;
    // The icon resource is preferred, with the object's ordinary resource as the fallback. An
    // unknown object leaves the sprite's image unchanged.
    if (type) m_RewardIcon->SetImage((type->ResourceIcon.empty() ? type->Resource : type->ResourceIcon).c_str());
    m_RewardIcon->setScale(4 * s);
    m_RewardIcon->SetOpacity(0);
    m_RewardLabel->setScale(3 * s);
    m_RewardLabel->setOpacity(0);
    m_RewardIcon->setVisible(true);
    const int quantity = m_Quest ? m_Quest->m_RewardQuantity : 0;
    // The count is written only for more than one piece, such as "X 3", and not for objects of
    // type 6 or 21.
    if (quantity > 1 && !(type && (type->Type == 6 || type->Type == 21))) {
        m_RewardLabel->setString("X " + std::to_string(quantity));
        m_RewardLabel->setVisible(true);
    }
    m_RewardObject = shown;
    if (g_Sound) g_Sound->playSound("sound_got_special_item", 80);
}

void c_Dialog::flyReward(float dt) {
    if (!m_RewardIcon || !m_RewardLabel) return;
    // A timer at 0 is the resting state, in which both sprites are kept hidden.
    if (m_RewardTimer <= 0) {
        m_RewardIcon->setVisible(false);
        m_RewardLabel->setVisible(false);
        return;
    }
    const float s = scale();
    float& t = m_RewardTimer;
    t -= dt;

    // Where the reward goes on the HUD; later rules win.
    float tx = m_RewardStartX, ty = m_RewardStartY;
    // A missing HUD or button leaves the target as the earlier rules set it. If no rule applies,
    // the reward shrinks where it started.
    auto towards = [&](const char* button, float dx, float dy) {
        c_Sprite* b = g_Game && g_Game->m_MainInterface ? g_Game->m_MainInterface->FindButton(button) : nullptr;
        if (!b) return;
        tx = b->getPositionX() + dx * s;
        ty = b->getPositionY() + dy * s;
    };
    const c_ObjectList* type = g_Game ? g_Game->FindObject(m_RewardObject) : nullptr;
    towards("Backpack", 35, 35);
    if (m_RewardObject == 150) towards("Gold", 20, 18);
    if (m_RewardObject == 25) towards("ExpSymbol", 20, 18);
    if (type && type->Type == 5) towards("TaskList", 15, 15);
    if (type && (type->Type == 6 || type->Type == 21)) tx = 200 * s, ty = 20 * s;
    if (type && type->Type == 23) tx = 85 * s, ty = 175 * s;

    const float H = static_cast<float>(GetVisibleHeight());
    if (t > 1) {
        float o = m_RewardIcon->GetOpacity();
        // The timer counts down. Opacity rises by 0.1 per update, drops between 2.2 and 1.9
        // seconds left and then rises again, which gives one blink before the flight.
        o = (t > 2.2f || t <= 1.9f) ? std::min(1.0f, o + 0.1f) : std::max(0.0f, o - 0.1f);
        m_RewardIcon->SetOpacity(o);
        m_RewardLabel->setOpacity(static_cast<uint8_t>(std::lround(o * 255)));
        m_RewardIcon->setScale(4 * s);
        m_RewardLabel->setScale(3 * s);
        m_RewardIcon->setPosition(m_RewardStartX, m_RewardStartY);
    } else if (t > 0) {
        // The last second is the flight, with size going from full to half. At 0.4 seconds left
        // the reward has covered 60% of the way and k is 0.7, so the icon's scale is 2.8 times the
        // interface scale.
        const float k = 0.5f * t + 0.5f;
        const float x = m_RewardStartX + (1 - t) * (tx - m_RewardStartX);
        const float y = m_RewardStartY + (1 - t) * (ty - m_RewardStartY);
        m_RewardIcon->setScale(k * 4 * s);
        m_RewardIcon->setPosition(x, y);
        m_RewardLabel->setScale(k * 3 * s);
        // The label's distance from the icon shrinks by the same factor, which keeps the two
        // together as one picture.
        m_RewardLabel->setPosition(x + k * 335 * s, H - y);
    }
    if (t <= 0) {
        t = 0;
        m_RewardIcon->setVisible(false);
        m_RewardLabel->setVisible(false);
    }
}

// Tutorial check 12 runs while the dialog's children still exist, check 9 after they are gone. The
// reward sprites are freed in every case, but the rest needs a game and an id other than -1.
void c_Dialog::closingHooks() {
    const int id = m_DialogId;
    if (g_Game && id != -1) g_Game->CheckForTutorial(12, id, 0, nullptr);
    // The children are detached before the label is deleted, so the parent is not left holding a
    // pointer to freed memory.
    removeAllChildren();
    if (m_RewardIcon) m_RewardIcon->release();
    m_RewardIcon = nullptr;
    delete m_RewardLabel;
    m_RewardLabel = nullptr;
    if (!g_Game || id == -1) return;
    g_Game->CheckForTutorial(9, id, 0, nullptr);
    if (m_ShowNewQuest && g_Game->m_MainInterface && g_Localization)
        g_Game->m_MainInterface->SetExplanation(g_Localization->GetString("New Quest"), -1, -1, false, true);
    c_Map* map = g_Game->m_CurrentMap;
    // NPCs are refreshed here only when the last quest set a condition without a delay.
    if (map && m_Quest && m_Quest->m_SetCondition != -1 && !m_Quest->m_SetConditionDelay) map->HideUnhideNPCs(true);
    if (map && g_Player) map->ReloadTiles(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY, false);
    // The story script comes last, after the map's NPCs and tiles have been brought up to date.
    RunStoryScript(id, c_StoryActions::Game());
}

c_Dialog::~c_Dialog() {
    // Cleared before the hooks run, so code called from them does not get a dialog that is being
    // destroyed.
    if (g_Completing == this) g_Completing = nullptr;
    closingHooks();
}
