#pragma once
// Drives a running game from a text script, one command a line, for end-to-end tests:
//   click PATH             pointer press and release at the centre of the widget at PATH
//   type PATH TEXT         click the field at PATH, then type TEXT over its content ("" for none)
//   frames N               run N frames
//   wait SECONDS           run frames for that much game time
//   hold KEY               the key goes down, then one frame
//   release KEY            the key goes up, then one frame
//   axis NAME VALUE        the gamepad axis NAME reads VALUE, then one frame
//   expect-scene NAME      the active scene is NAME
//   expect-text PATH TEXT  the text of the Text or InputField at PATH is TEXT
//   expect-shown PATH      the object at PATH is active, its parents too
//   expect-hidden PATH     the object at PATH is not (it or a parent is inactive)
//   log                    print the warnings and errors logged so far
// click, type and expect-scene first run frames, up to 2 s of game time, until their object is
// active or their scene loaded. Blank lines and lines starting with # are skipped. A failed expectation or a bad line stops
// the script with a message naming the file and line.
#include <filesystem>
#include <string>

namespace dirtline {

class Engine;

class ScriptRunner {
public:
    explicit ScriptRunner(Engine& engine) : _engine(engine) {}
    // 0 when every line passed, 1 when an expectation failed, 2 for a bad script.
    int run(const std::filesystem::path& file);

private:
    Engine& _engine;
};

}  // namespace dirtline
