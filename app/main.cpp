#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "platform/app/App.h"
#include "platform/app/Engine.h"

int main(int argc, char** argv) {
    dirtline::AutoplayRace autoplay;
    return dirtline::runApp(argc, argv,
                            {.bootScene = "Preload",
                             .installGame = dirtline::registerGameComponents,
                             .addOptions = [&](CLI::App& cli) { autoplay.addOptions(cli); },
                             .prepare = [&](dirtline::Engine& engine) { return autoplay.prepare(engine); },
                             .run = [&](dirtline::Engine& engine) { return autoplay.run(engine); },
                             .noDisplay = [&] { autoplay.playWithoutDisplay(); }});
}
