/*
 * Plays a script against the running engine in one loop: each line is split into words, the first
 * word picks a branch, and the branch queues input, runs frames or compares engine state. Branches
 * and their helper lambdas report trouble by throwing a Failure, which a single handler outside
 * the loop turns into a message with the line number and the return code. Input is only queued or
 * set until the branch runs a frame, so the order of those calls matters.
 */
#include "platform/app/ScriptRunner.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace dirtline {
namespace {

// Limit for each wait on a widget or scene, measured on the engine's unscaledTime.
constexpr double patienceSeconds = 2.0;

// Not derived from std::exception, and the only type run catches: other exceptions pass through to
// its caller. The code becomes run's return value.
struct Failure {
    int code;
    std::string message;
};

// Strips one outer pair of quotes and knows no escapes, so "a "b"" gives a "b". The size test
// keeps a lone quote from counting as both ends.
std::string unquote(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The rest of the line after the first `words` words, leading spaces removed.
std::string restAfter(const std::string& line, int words) {
    // With "type a/b  hi there" and two words, pos stops at 4, then at 8, and the text returned
    // starts at 10: "hi there". Spaces inside and after the text are kept; a line that ends too
    // early gives an empty string.
    std::size_t pos = 0;
    for (int i = 0; i < words; ++i) {
        pos = line.find_first_not_of(' ', pos);
        pos = line.find(' ', pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(' ', pos);
    return pos == std::string::npos ? "" : line.substr(pos);
}

// `text` as a terminal can show it: control bytes and bytes that are not UTF-8 as \xNN, so that a
// damaged or binary script file cannot write escape sequences into the terminal or a log.
std::string printable(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0xA9 matches no pattern and gets 0.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        // The size test must come before the loop below, which would otherwise read past a
        // sequence cut off at the end. 0xC0 and 0xC1 could only start overlong encodings.
        bool whole = length > 0 && i + length <= text.size() && (length == 1 || byte >= 0xC2);
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (whole && (byte >= 0x20 && byte != 0x7F)) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
        out += escaped;
        // Steps over one byte only, so the bytes after a broken lead are judged on their own: C3
        // 41 comes out as \xC3A.
        ++i;
    }
    return out;
}

}  // namespace

int ScriptRunner::run(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "script %s: cannot be opened\n", file.c_str());
        return 2;
    }
    UiSystem* ui = _engine.system<UiSystem>();
    std::string line;
    int number = 0;
    int commands = 0;
    try {
        while (std::getline(in, line)) {
            // Counts blank and comment lines too, so that the number in a failure message matches
            // the file.
            ++number;
            // getline removes only the newline, so a file with CRLF endings would leave a carriage
            // return in the last argument.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream words(line);
            std::string command;
            words >> command;
            if (command.empty() || command[0] == '#') continue;
            ++commands;
            // Scene loads and boots take a frame or two: what a line needs may still be on its way.
            auto waitFor = [&](auto&& ready) {
                // No frame runs when the condition already holds. It is tested once more after the
                // loop, so something that turns up in the last frame still counts.
                double giveUp = _engine.time().unscaledTime + patienceSeconds;
                while (!ready() && _engine.time().unscaledTime < giveUp && !_engine.quitRequested()) _engine.frame();
                return ready();
            };
            auto widget = [&](const std::string& path) -> GameObject& {
                if (!waitFor([&] { return _engine.Find(path) != nullptr; }))
                    throw Failure{1, "no active object at '" + path + "'"};
                return *_engine.Find(path);
            };
            auto clickAt = [&](GameObject& o) {
                // Only queues the events; the calling branch must run the frame that delivers
                // them.
                std::optional<glm::vec2> centre = ui->screenCenter(o);
                if (!centre) throw Failure{1, "'" + o.path() + "' is not a UI widget"};
                ui->queuePointerMove(-1, *centre);
                ui->queuePointerDown(-1, *centre);
                ui->queuePointerUp(-1, *centre);
            };
            if (command == "click") {
                std::string path;
                words >> path;
                clickAt(widget(path));
                _engine.frame();
            } else if (command == "type") {
                std::string path;
                words >> path;
                clickAt(widget(path));
                // Queued after the click and before the text, so the new text replaces the old
                // instead of joining it.
                ui->queueKey(UiKey::SelectAll);
                // Taken from the raw line, since reading word by word would lose the spacing
                // inside the text.
                ui->queueText(unquote(restAfter(line, 2)));
                _engine.frame();
            } else if (command == "frames") {
                long n = -1;
                if (!(words >> n) || n < 0 || n > 1'000'000'000)
                    throw Failure{2, "frames needs a whole number from 0 to 1000000000"};
                // A quit request ends the frames early without failing the line.
                for (long i = 0; i < n && !_engine.quitRequested(); ++i) _engine.frame();
            } else if (command == "wait") {
                double seconds = -1;
                // The range is tested in negated form so that a NaN fails as well: every
                // comparison with it is false.
                if (!(words >> seconds) || !(seconds >= 0 && seconds <= 1e7))
                    throw Failure{2, "wait needs a number of seconds from 0 to 10000000"};
                _engine.runSeconds(seconds);
            } else if (command == "hold" || command == "release") {
                std::string key;
                if (!(words >> key)) throw Failure{2, command + " needs a key name"};
                Input* input = _engine.system<Input>();
                if (!input) throw Failure{2, "the engine has no input system"};
                input->setKey(key, command == "hold");
                _engine.frame();
            } else if (command == "axis") {
                std::string name;
                float value = 0.0f;
                if (!(words >> name >> value)) throw Failure{2, "axis needs a gamepad axis name and a number"};
                Input* input = _engine.system<Input>();
                if (!input) throw Failure{2, "the engine has no input system"};
                input->setGamepadAxis(name, value);
                _engine.frame();
            } else if (command == "expect-scene") {
                std::string name;
                words >> name;
                // The result is ignored because the comparison below decides, and its message can
                // then name the scene that is really active.
                waitFor([&] { return _engine.scenes().activeSceneName() == name; });
                const std::string& active = _engine.scenes().activeSceneName();
                if (active != name)
                    throw Failure{1, "expected scene \"" + name + "\", the active scene is \"" + active + "\""};
            } else if (command == "expect-text") {
                std::string path;
                words >> path;
                std::string expected = unquote(restAfter(line, 2));
                // Looks at once, without waiting, and accepts inactive objects; a script must run
                // the frames it needs beforehand.
                GameObject* o = _engine.FindIncludingInactive(path);
                if (!o) throw Failure{1, "no object at '" + path + "'"};
                std::string actual;
                if (auto* text = o->GetComponent<Text>())
                    actual = text->text;
                else if (auto* field = o->GetComponent<InputField>())
                    actual = field->text();
                else
                    throw Failure{1, "'" + path + "' has no Text or InputField"};
                if (actual != expected)
                    throw Failure{1, "expected text \"" + expected + "\" at '" + path + "', found \"" + actual + "\""};
            } else if (command == "expect-shown" || command == "expect-hidden") {
                std::string path;
                words >> path;
                // The search has to include inactive objects, or a hidden one would be reported as
                // missing.
                GameObject* o = _engine.FindIncludingInactive(path);
                if (!o) throw Failure{1, "no object at '" + path + "'"};
                const bool wanted = command == "expect-shown";
                if (o->activeInHierarchy() != wanted)
                    throw Failure{1, "expected '" + path + "' " + (wanted ? "shown" : "hidden") + ", it is " +
                                         (wanted ? "hidden" : "shown")};
            } else if (command == "log") {
                for (const LogEntry& e : Log::entries())
                    std::printf("%s: %s\n", e.level == LogLevel::Error ? "error" : "warning", e.text.c_str());
            } else {
                throw Failure{2, "unknown command '" + command + "'"};
            }
        }
    } catch (const Failure& f) {
        // The message can quote script text and widget contents, hence the escaping; a newline in
        // them becomes \x0A and the report stays on one line.
        std::fprintf(stderr, "script %s:%d: %s\n", file.c_str(), number, printable(f.message).c_str());
        return f.code;
    }
    // Reached only when no line threw; a script of nothing but comments passes with 0 commands.
    std::printf("script %s: %d commands passed\n", file.c_str(), commands);
    return 0;
}

}  // namespace dirtline
