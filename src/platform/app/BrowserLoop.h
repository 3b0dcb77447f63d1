#pragma once
// The windowed run of the browser build. A browser page must not block: instead of looping, the
// game hands its engine to the browser, which calls one frame at each of its animation frames.
// The engine lives on the heap from then on; run() never returns to its caller, and the program
// ends when the game quits (or after --frames / --seconds).
//
// Around each frame the loop also serves the page: it hands the save folder over after frames
// that saved, and tells the page when a text field starts or stops taking text, so that the page
// can raise the phone's keyboard (its typing comes back as ordinary key and text events). The page
// may also ask where an object is (on screen for a widget, in the world for any object), which
// lets a test drive the game by touches at the widgets' places.
//
// A phone may take the GL context away (short of memory, or in the background); the page keeps the
// canvas's claim to it, and once the browser gives it back the loop rebuilds the drawing before
// the next frame: the game itself never stopped.
#include <memory>
#include <optional>

#include "platform/app/Engine.h"

namespace dirtline {

class BrowserStorage;

class BrowserLoop {
public:
    struct Limits {
        std::optional<long> frames;
        std::optional<double> seconds;
    };

    [[noreturn]] static void run(std::unique_ptr<Engine> engine, BrowserStorage& storage, Limits limits);
    // The running loop's engine, or null before the loop runs or after it ended.
    static Engine* runningEngine();
    // The page's GL context came back after a loss: its objects are gone, the drawing is rebuilt.
    static void glContextRestored();

private:
    BrowserLoop(std::unique_ptr<Engine> engine, BrowserStorage& storage, Limits limits);
    static void frameCallback(void* loop);
    void frame();
    void end();

    std::unique_ptr<Engine> _engine;
    BrowserStorage& _storage;
    Limits _limits;
    double _previous = -1.0;  // the browser's clock at the last frame, in milliseconds
    bool _textInput = false;  // as last told to the page
    bool _rebuildDrawing = false;
    inline static BrowserLoop* _running = nullptr;
};

}  // namespace dirtline
