// A seam for reporting bad data before (and apart from) the statistics sender of the save data:
// code below the player state reports through here, and the player state installs the real sender
// at start-up. With no sender installed the report goes to the debug log only.
#pragma once

#include <string>

using StatisticSink = void (*)(const char* name, const char* textValue);

void SetStatisticSink(StatisticSink sink);
void SendStatistic(const char* name, const std::string& textValue);
// A data file the game cannot do without is missing or unreadable: one warning line on the console
// and the statistic, once per problem in a run.
void ReportDataFileProblem(const char* name, const std::string& textValue);
