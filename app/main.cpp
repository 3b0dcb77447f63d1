/*
 * Wires three ways of running the game into one application launch. The mode objects live in main
 * and are captured by reference, so the values their options receive are still there when the
 * prepare and run callbacks use them.
 */
#include "frontend/AutoplayGame.h"
#include "frontend/DriverChoice.h"
#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "frontend/TimeTrialCommands.h"
#include "platform/app/App.h"
#include "platform/app/Engine.h"

int main(int argc, char** argv) {
    dirtline::AutoplayRace autoplay;
    dirtline::AutoplayGame game;
    dirtline::TimeTrialCommands trial;
    dirtline::DriverChoice driver;  // the same for every autoplay mode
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
                                     trial.addOptions(cli);
                                 },
                             .prepare =
                                 [&](dirtline::Engine& engine) {
                                     // One driver choice is copied into all three modes before
                                     // either prepare call below, so they start from the same
                                     // settings.
                                     autoplay.settings.driver = game.settings.driver = trial.settings.driver = driver;
                                     // A result that tests true ends preparation here, and
                                     // autoplay.prepare is then skipped.
                                     if (auto code = trial.prepare(engine)) return code;
                                     return autoplay.prepare(engine);
                                 },
                             .run = [&](dirtline::Engine& engine) {
                                 // Order sets precedence: the time trial goes first, then the
                                 // autoplay race, and game.run is reached only when both results
                                 // test false. Its own result is returned whatever it is.
                                 if (auto code = trial.run(engine)) return code;
                                 if (auto code = autoplay.run(engine)) return code;
                                 return game.run(engine);
                             },
                             .noDisplay = [&] { autoplay.playWithoutDisplay(); }});
}
