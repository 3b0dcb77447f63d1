/*
 * Prints messages to standard error with a prefix for their level and keeps warnings and errors in
 * one process-wide list. The echo switches affect printing alone, so a silenced warning is still
 * stored and can be found by contains.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace dirtline {
namespace {

struct LogState {
    std::vector<LogEntry> entries;
    bool echo = true;
    bool echoInfo = true;
};

LogState& state() {
    // Built on first use, so logging also works while other static objects are being initialised.
    static LogState s;
    return s;
}

void write(LogLevel level, std::string_view text) {
    LogState& s = state();
    // Indexed by the level's numeric value, so the order must match LogLevel.
    static constexpr const char* prefixes[] = {"", "warning: ", "error: "};
    bool shown = level == LogLevel::Info ? s.echoInfo : s.echo;
    if (shown)
        std::fprintf(stderr, "%s%.*s\n", prefixes[static_cast<int>(level)], static_cast<int>(text.size()),
                     text.data());
    if (level != LogLevel::Info) s.entries.push_back({level, std::string(text)});
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
const std::vector<LogEntry>& Log::entries() { return state().entries; }
void Log::clear() { state().entries.clear(); }
void Log::setEcho(bool on) { state().echo = on; }
void Log::setEchoInfo(bool on) { state().echoInfo = on; }

// Info lines are not stored, so asking for that level gives false; an empty fragment matches any
// entry of the level.
bool Log::contains(LogLevel level, std::string_view fragment) {
    for (const LogEntry& e : state().entries)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace dirtline
