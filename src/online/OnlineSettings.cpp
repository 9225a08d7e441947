#include "online/OnlineSettings.h"

s_OnlineSettings g_OnlineSettings;
