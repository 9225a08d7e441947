#include "core/c_FrameworkLinks.h"

namespace {
c_FrameworkLinks g_noLinks;
c_FrameworkLinks* g_links = nullptr;
}  // namespace

c_FrameworkLinks& c_FrameworkLinks::current() { return g_links ? *g_links : g_noLinks; }

void c_FrameworkLinks::setCurrent(c_FrameworkLinks* links) { g_links = links; }

bool c_FrameworkLinks::CloudSaveReset(char* xml, c_OwnedBigData data) {
    // Nobody to install it: the buffers are dropped.
    delete[] xml;
    data.reset();
    return false;
}
