/*
 * Holds one process-wide pointer to the installed links; current() falls back to a static default
 * object while it is null, so callers get a usable reference without a check.
 */
#include "game/c_CatalogueLinks.h"

#include <cstdlib>

#include "core/c_Localization.h"
#include "core/c_Sound.h"

namespace {
c_CatalogueLinks g_noLinks;
c_CatalogueLinks* g_links = nullptr;
}  // namespace

c_CatalogueLinks& c_CatalogueLinks::current() { return g_links ? *g_links : g_noLinks; }

// The pointer is kept, not owned: the object must outlive its use here.
void c_CatalogueLinks::setCurrent(c_CatalogueLinks* links) { g_links = links; }

int c_CatalogueLinks::Rand() { return rand(); }

void c_CatalogueLinks::PlaySound(const char* name, int volume) {
    if (g_Sound) g_Sound->playSound(name, volume);
}

const char* c_CatalogueLinks::GetString(const char* key) {
    return g_Localization ? g_Localization->GetString(key) : key;
}
