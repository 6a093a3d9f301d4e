// Every message of the game goes through reportError; nothing is thrown.
#pragma once

#include <functional>
#include <string>

namespace stompwick {

// Writes "STOMPWICK ERROR: <text>\n" to standard error and flushes it.
void reportError(const char* text);
void reportError(const std::string& text);

// Lets tests and tools see every report as well. Pass an empty function to
// remove the listener. Reports are still written to standard error unless
// they are silenced.
using ReportListener = std::function<void(const std::string&)>;
void setReportListener(ReportListener listener);

// While silenced, reports reach the listener only, not standard error: the
// benchmarks time the game, not the terminal.
void setReportsSilenced(bool silenced);

// For messages that a full per-frame table would repeat every frame: the
// first one in a level is reported, later ones with the same text are only
// counted.
void reportOncePerLevel(const char* text);

// Reports each counted repeat as "<text> (repeated N times)" and starts the
// count afresh. Called at every level reset, and at exit by itself.
void flushRepeatedReports();

// Forgets the counts without reporting them, for a game state put back to
// its start.
void discardRepeatedReports();

} // namespace stompwick
