#include "game/c_CatalogueLinks.h"

#include <cstdlib>

#include "core/c_Localization.h"
#include "core/c_Sound.h"
#include "game/c_Game.h"
#include "player/c_Player.h"
#include "screens/hud/c_MainInterface.h"

namespace {
c_CatalogueLinks g_defaultLinks;
c_CatalogueLinks* g_links = nullptr;
}  // namespace

c_CatalogueLinks& c_CatalogueLinks::current() { return g_links ? *g_links : g_defaultLinks; }

void c_CatalogueLinks::setCurrent(c_CatalogueLinks* links) { g_links = links; }

int c_CatalogueLinks::Rand() { return rand(); }

bool c_CatalogueLinks::PlayerTile(int& column, int& row) {
    if (!g_Player) return false;
    column = g_Player->m_PlayerPosX;
    row = g_Player->m_PlayerPosY;
    return true;
}

bool c_CatalogueLinks::SameAnimation(const char* animation) {
    return g_Player && animation && g_Player->SameAnimation(animation);
}

void c_CatalogueLinks::SetExplanation(const char* text, int item) {
    if (g_Game && g_Game->m_MainInterface) g_Game->m_MainInterface->SetExplanation(text, item, -1, true, false);
}

void c_CatalogueLinks::SetAmbient() {
    if (g_Game) g_Game->SetAmbient();
}

void c_CatalogueLinks::SetCutscene() {
    if (g_Game) g_Game->SetCutscene();
}

void c_CatalogueLinks::SetTransit(const char* map, int x, int y, float fadeStep) {
    if (g_Game) g_Game->SetTransit(map, x, y, fadeStep);
}

void c_CatalogueLinks::PlaySound(const char* name, int volume) {
    if (g_Sound) g_Sound->playSound(name, volume);
}

const char* c_CatalogueLinks::GetString(const char* key) {
    return g_Localization ? g_Localization->GetString(key) : key;
}
