// Tile entry, exploration and the metal detector.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "player/PlayerRules.h"
#include "player/c_Player.h"
#include "world/c_MapObject.h"

using namespace playerrules;

namespace {

void push(const char* screen, int value, bool keepBelow) {
    if (g_SceneManager) g_SceneManager->PushMenu(screen, value, 0, keepBelow, nullptr);
}
void dialog(int quest) { push("dialog", quest, false); }
void tutorialScreen(int page) { push("tutorial", page, true); }

// A floor switch pressed by walking onto it: its condition and its tiles.
void pressSwitch(c_Map& map, int condition) {
    // The condition is recorded before the map's tiles are updated for it. g_UserData must exist;
    // EnterTile checks that before calling.
    g_UserData->SetCondition(condition, false);
    map.SetConditionsTiles(condition, -1, false);
    sound("sound_push_button", 100);
}

struct s_Stone {
    int x, y, condition;
};
// Each stone uses two neighbouring condition numbers, the listed one and the next, which is why
// the list goes up in twos. A new entry must leave both free.
constexpr s_Stone kStones[] = {{62, 15, 410},  {165, 16, 412}, {43, 33, 414},   {122, 76, 416},
                               {22, 118, 418}, {60, 172, 420}, {126, 163, 422}, {176, 147, 424}};

}  // namespace

// Runs the effects of arriving on the player's current tile. The arguments name the tile just
// left, so the position must already be the new one on entry.
void c_Player::EnterTile(int leftColumn, int leftRow) {
    c_Map* map = currentMap();
    if (!map || !g_UserData) return;
    SaveBatch batch(*this);
    const int x = m_PlayerPosX, y = m_PlayerPosY;
    // Asked afresh each time rather than stored, because picking up an object may put the player
    // in the balloon halfway through.
    auto balloon = [] { return g_UserData->IsInBalloon; };

    g_UserData->SetPos(x, y);
    UpdateFog();
    map->ReloadTiles(x, y, false);
    if (!balloon()) {
        PickUpObject(x, y, false, nullptr);
        if (!balloon()) CheckForStepOverButton();
    }
    if (g_Game) g_Game->SetAmbient();
    map->HideUnhideNPCs(false);
    // Updated only on map 0, so on any other map these two still hold the last tile stood on
    // outside.
    if (map->id == 0) {
        g_UserData->OutsideMapPosX = x;
        g_UserData->OutsideMapPosY = y;
    }
    for (int trigger : {17, 19, 18, 22, 23})
        if (g_Game) g_Game->CheckForTutorial(trigger, 0, 0, nullptr);

    // The scripted tiles.
    const int id = map->id;
    // The flag, not the map number, makes this happen once. It is saved straight away so that the
    // introduction does not return after a reload.
    if (x == 10 && y == 11 && !g_UserData->IntroCompleted) {
        dialog(702);
        g_UserData->IntroCompleted = true;
        g_UserData->SaveUserData();
    }
    if (x == 30 && y == 26 && !tutorialSeen(16)) tutorialScreen(16);
    if (!tutorialSeen(39) && everOwned(714)) tutorialScreen(39);
    // Nothing is marked here: the dialog is opened again on each tile entered until quest 709 is
    // done.
    if (!questDone(709) && everOwned(606)) dialog(709);
    if (id == 67 && y < 15 && !questDone(733) && hasCondition(619)) dialog(733);
    // The size test must come before slot 12 is read. The hint appears only while the player has
    // an amulet and that slot is still empty.
    if (!tutorialSeen(31) && g_UserData->HasAnAmulet() && g_UserData->Equipment &&
        g_UserData->Equipment->Size() > 12 && g_UserData->Equipment->m_Items[12] == -1) {
        tutorialScreen(31);
        c_MainInterface* h = hud();
        if (const c_Sprite* b = h ? h->FindButton("Backpack") : nullptr) {
            const float s = static_cast<float>(g_GlobalScalingInterface);
            h->ShowHand(b->getPositionX() + 50 * s, b->getPositionY() + 115 * s, false);
        }
    }
    if (id == 3 && x == 24 && y == 46) tutorial(21, 0);
    if (id == 55 && y == 17 && !questDone(710)) dialog(710);
    if (id == 56 && y == 17 && x > 19 && !questDone(711)) dialog(711);
    if (!questDone(735) && everOwned(747)) dialog(735);
    // Applies until the first monster 112 is killed. With quest 766 undone dialog 764 opens; with
    // it done but condition 759 missing, dialog 766 does; with both, nothing.
    if (id == 144 && x >= 15 && x <= 21 && g_UserData->m_BigData.m_MonsterKilled[112] == 0 && y < 17) {
        if (!questDone(766))
            dialog(764);
        else if (!hasCondition(759))
            dialog(766);
    }
    if (id == 17 && x == 21 && y == 19 &&
        (!hasCondition(59) || !hasCondition(60) || !hasCondition(61) || !hasCondition(62)))
        explain("code_68", -1);
    if (id == 67 && y < 16 && hasCondition(642) && !questDone(538)) TalkToNPC(15, 13);
    // Either of the two conditions tested keeps the switch from being pressed again, so walking
    // back and forth has no further effect.
    if (id == 72 && x == 22 && y == 16 && !hasCondition(622) && !hasCondition(624)) pressSwitch(*map, 622);
    if (id == 72 && x == 28 && y == 16 && !hasCondition(623) && !hasCondition(625)) pressSwitch(*map, 623);
    if (id == 76 && x == 33 && y == 31 && !hasCondition(674) && !hasCondition(673)) pressSwitch(*map, 674);
    // Requires exactly kPickUpLimit pick-ups. The counter is reset and condition 56 removed before
    // 55 is set, so the same round cannot be counted twice.
    if (id == 15 && x == 16 && y == 23 && m_NbPickUp == kPickUpLimit && hasCondition(56)) {
        m_NbPickUp = 0;
        g_UserData->RemoveCondition(56, true);
        pressSwitch(*map, 55);
    }
    if (id == 140 && x == 45 && y == 45 && !hasCondition(717)) TalkToNPC(44, 45);

    // A balloon passes over teleport tiles and stones without setting them off.
    if (!balloon()) {
        const c_Tile* here = map->TileAt(x, y);
        if (here && here->m_TileNumber == 8003) push("popupteleport", 0, false);
        CheckTeleportStone();
    }
    // On these two maps the tile being left is counted, not the one entered. It may lie off the
    // map, hence the null test.
    if (id == 88 || id == 89) {
        if (c_Tile* left = map->TileAt(leftColumn, leftRow)) left->AddWalked();
    }
}

void c_Player::CheckTeleportStone() {
    c_Map* map = currentMap();
    if (!map || map->id != 0 || !g_UserData || !everOwned(747) || g_UserData->IsInBalloon) return;
    SaveBatch batch(*this);
    for (const s_Stone& stone : kStones) {
        // For the stone at (62, 15), standing on (62, 14) gives 0 + 1 and counts, while the
        // diagonal (63, 16) gives 2 and does not.
        const int dx = std::abs(m_PlayerPosX - stone.x), dy = std::abs(m_PlayerPosY - stone.y);
        if (dx + dy != 1) continue;  // one of the four tiles of the cross, not its centre
        if (hasCondition(stone.condition) || hasCondition(stone.condition + 1)) continue;
        g_UserData->SetCondition(stone.condition, false);
        map->SetConditionsTiles(stone.condition, -1, false);
        sound("teleport", 80);
        if (!questDone(716)) dialog(716);
    }
}

void c_Player::UpdateFog() {
    c_Map* map = currentMap();
    if (!map || map->id < 0 || !g_UserData) return;
    const int id = map->id;
    // One report a call: a map larger than its table would otherwise report every cell.
    bool reported = false;
    auto report = [&](const char* name, int value) {
        if (reported) return;
        reported = true;
        g_UserData->SendStat(name, value);
    };
    // Uncovers 9 columns by 8 rows around the player, with one row fewer below than above. Cells
    // outside the map are skipped without a report.
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 3; ++j) {
            const int c = m_PlayerPosX + i, r = m_PlayerPosY + j;
            if (!map->InGrid(c, r)) continue;
            // Map 0 has room for 180 by 180 cells; the others have 90 by 90 and numbers up to 169.
            // These limits must match the tables behind DiscoveredCell.
            if (id != 0) {
                if (id > 169) {
                    report("WrongDiscovered Map", id);
                    continue;
                }
                if (c >= 90 || r >= 90) {
                    report("WrongDiscovered Map2", c);
                    continue;
                }
            } else if (c > 179 || r > 179) {
                report("WrongDiscovered Map", c);
                continue;
            }
            if (uint8_t* cell = g_UserData->DiscoveredCell(id, c, r)) *cell = 1;
        }
}

void c_Player::SetBeep() {
    c_Map* map = currentMap();
    c_MainInterface* h = hud();
    if (!map || !g_UserData) return;
    // Kept in 64 bits because T * T and the squared distances are built from it.
    const long long T = static_cast<long long>(g_TileSize) * g_GlobalScalingGame;
    bool found = false, onOwnTile = false;
    long long best = 0;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            const c_Tile* t = map->TileAt(m_PlayerPosX + i, m_PlayerPosY + j);
            const c_MapObject* o = t ? t->m_Object : nullptr;
            if (!o || !o->m_ObjectType || !IsDetectable(o->m_ObjectType->id)) continue;
            const double ox =
                static_cast<double>(T * (m_PlayerPosX + i)) - m_PixelPosX + static_cast<double>(T / 2);
            const double oy =
                static_cast<double>(T * (m_PlayerPosY + j)) - m_PixelPosY + static_cast<double>(T / 2);
            // Squared distance in pixels from the player to the middle of the tile, so comparing
            // needs no square root.
            const auto d = static_cast<long long>(ox * ox + oy * oy);
            if (!found || d < best) {
                found = true;
                best = d;
                if (i == 0 && j == 0) onOwnTile = true;
            }
        }
    auto stopLoop = [] {
        if (g_Sound) g_Sound->SetBeep(nullptr, 100);
    };
    // In the balloon the detector shows 0 and falls silent, whatever the search found.
    if (g_UserData->IsInBalloon) {
        if (h) h->SetBeep(0);
        stopLoop();
        return;
    }
    if (found && onOwnTile) {
        if (h) h->SetBeep(10);
        if (g_Sound && g_Game) {
            // The loop starts only if none is running, since this may be called repeatedly and
            // would restart the sound. The return below skips stopLoop, which would cut it off.
            if (g_Game->m_Active && !g_Game->m_GamePaused && g_Sound->m_BeepId == -1)
                g_Sound->SetBeep("sound_Beep_0_1", 40);
            else if (g_Game->m_GamePaused)
                g_Sound->SetBeep(nullptr, 100);
        }
        return;
    }
    if (found) {
        // The closer the object, the higher the value. At 2 tiles, 4 / 5 to the power 0.7 is about
        // 0.86, giving 1.17; at 1 tile it is about 3.1. The floor of 0.2 caps it at 5, below the
        // 10 used for the player's own tile, and prevents a division by zero.
        const double near = std::pow(static_cast<double>(best) / static_cast<double>(T * T) / 5.0, 0.7);
        if (h) h->SetBeep(static_cast<float>(1.0 / std::max(0.2, near)));
    } else if (h) {
        h->SetBeep(0);
    }
    stopLoop();
}
