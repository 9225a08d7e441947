#include "game/c_CatalogueLinks.h"

#include <cstdlib>

namespace {
c_CatalogueLinks g_defaultLinks;
c_CatalogueLinks* g_links = nullptr;
}  // namespace

c_CatalogueLinks& c_CatalogueLinks::current() { return g_links ? *g_links : g_defaultLinks; }
void c_CatalogueLinks::setCurrent(c_CatalogueLinks* links) { g_links = links; }
int c_CatalogueLinks::Rand() { return rand(); }
bool c_CatalogueLinks::PlayerTile(int&, int&) { return false; }
bool c_CatalogueLinks::SameAnimation(const char*) { return false; }
void c_CatalogueLinks::SetExplanation(const char*, int) {}
void c_CatalogueLinks::SetAmbient() {}
void c_CatalogueLinks::SetCutscene() {}
void c_CatalogueLinks::SetTransit(const char*, int, int, float) {}
void c_CatalogueLinks::PlaySound(const char*, int) {}
const char* c_CatalogueLinks::GetString(const char* key) { return key; }
