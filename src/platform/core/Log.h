#pragma once
// The engine's log. Every line goes to standard error; warnings and errors are also kept with
// their exact texts so that tests and the script runner can read them back.
#include <string>
#include <string_view>
#include <vector>

namespace dirtline {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);

    // Warnings and errors since the last clear(), oldest first.
    static const std::vector<LogEntry>& entries();
    static bool contains(LogLevel level, std::string_view fragment);
    static void clear();
    // Info lines go to standard error only while this is on (it is by default).
    static void setEchoInfo(bool on);
    // Warnings and errors are echoed to standard error while this is on (it is by default).
    static void setEcho(bool on);
};

}  // namespace dirtline
