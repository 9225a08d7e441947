// The address of one statistics request: the server's address, then the query keys statname,
// statvalue, statos, statversion, app and user, every value percent-encoded. The whole address is
// held to a limit (399 characters for a number, 24,989 for a text); a longer one is cut at the
// end of an escape and of a character, so the query stays well-formed.
#pragma once

#include <string>

std::string PercentEncode(const std::string& text);
std::string StatisticQueryUrl(const std::string& address, const std::string& name, const std::string& value,
                              bool textValue, const std::string& version, int user);
