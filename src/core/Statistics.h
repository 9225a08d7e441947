// A seam for reporting bad data before (and apart from) the statistics sender of the save data:
// code below the player state reports through here, and the player state installs the real sender
// at start-up. With no sender installed the report goes to the debug log only.
#pragma once

#include <string>

using StatisticSink = void (*)(const char* name, const char* textValue);

void SetStatisticSink(StatisticSink sink);
void SendStatistic(const char* name, const std::string& textValue);
