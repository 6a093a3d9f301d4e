// Every message of the game goes through reportError; nothing is thrown.
#pragma once

#include <functional>
#include <string>

namespace stompwick {

// Writes "STOMPWICK ERROR: <text>\n" to standard error and flushes it.
void reportError(const char* text);
void reportError(const std::string& text);

// Lets tests and tools see every report as well. Pass an empty function to
// remove the listener. Reports are still written to standard error.
using ReportListener = std::function<void(const std::string&)>;
void setReportListener(ReportListener listener);

} // namespace stompwick
