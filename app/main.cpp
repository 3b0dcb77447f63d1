#include "frontend/AutoplayGame.h"
#include "frontend/DriverChoice.h"
#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "platform/app/App.h"
#include "platform/app/Engine.h"

int main(int argc, char** argv) {
    dirtline::AutoplayRace autoplay;
    dirtline::AutoplayGame game;
    dirtline::DriverChoice driver;  // the same for both autoplay modes
    return dirtline::runApp(argc, argv,
                            {.title = "Dirtline",
                             .summary = "off-road racing against seven AI opponents.",
                             .bootScene = "Preload",
                             .installGame = dirtline::registerGameComponents,
                             .addOptions =
                                 [&](CLI::App& cli) {
                                     autoplay.addOptions(cli);
                                     game.addOptions(cli);
                                     driver.addOptions(cli);
                                 },
                             .prepare =
                                 [&](dirtline::Engine& engine) {
                                     autoplay.settings.driver = game.settings.driver = driver;
                                     return autoplay.prepare(engine);
                                 },
                             .run = [&](dirtline::Engine& engine) {
                                 if (auto code = autoplay.run(engine)) return code;
                                 return game.run(engine);
                             },
                             .noDisplay = [&] { autoplay.playWithoutDisplay(); }});
}
