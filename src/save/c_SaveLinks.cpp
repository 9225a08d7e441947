/*
 * Holds the installed links, which it does not own, and falls back to g_noLinks when none are set.
 */
#include "save/c_SaveLinks.h"

namespace {
c_SaveLinks g_noLinks;
c_SaveLinks* g_links = nullptr;
}  // namespace

c_SaveLinks& c_SaveLinks::current() { return g_links ? *g_links : g_noLinks; }

void c_SaveLinks::setCurrent(c_SaveLinks* links) { g_links = links; }
