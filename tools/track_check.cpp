// track_check: races every track scene with eight AI drivers and reports, per track and seed,
// the lap times, stuck respawns, kill-volume and respawner events and whether every car
// finished, and how often each race camera showed the player's car. Exit code 0 when every run passed, 1 when one failed, 2 for a bad command line.
//
//   track_check [--track NAME]... [--seeds 1,2,3] [--championship rookie|amateur|pro]
//               [--screen WxH] [--markdown FILE] [--commit TEXT] [--data-dir DIR]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "platform/core/Log.h"
#include "tools/TrackCheck.h"

// Checks the whole command line first, then races each chosen track once per seed through a single
// TrackCheck, one race after another. Each result goes into runs and its row is printed straight
// away, while the passed flag gathers the verdict. The closing count and the optional Markdown
// page are both built from the collected runs, so they come after the last race. The exit code
// follows the flag, unless the page cannot be written.
int main(int argc, char** argv) {
    using dirtline::TrackCheck;
    CLI::App cli{"Race every track scene with eight AI drivers and report whether the track holds up"};
    TrackCheck::Settings settings;
    std::vector<std::string> tracks;
    // Seeds given on the command line replace these defaults rather than adding to them: --seeds 7
    // means one race per track, not four.
    std::vector<std::uint64_t> seeds{1, 2, 3};
    std::string markdownFile, commit;
    std::filesystem::path dataDir = DIRTLINE_SOURCE_DATA_DIR;
    cli.add_option("--track", tracks, "A track scene to check (repeatable; default: every track scene)")->option_text("NAME");
    cli.add_option("--seeds", seeds, "Seeds of the races, one race each (default: 1,2,3)")->delimiter(',')->option_text("N,N,...");
    cli.add_option("--championship", settings.championship, "Whose field and bumps to race (default: pro)")
        ->check(CLI::IsMember({"rookie", "amateur", "pro"}));
    cli.add_option("--time-limit", settings.raceSecondsLimit, "Game seconds after the start before a car counts as not finishing");
    std::string screen;
    cli.add_option("--screen", screen, "The screen the cameras are measured on (default: 1280x720)")->option_text("WxH");
    cli.add_option("--markdown", markdownFile, "Also write the table as a Markdown page to FILE")->option_text("FILE");
    cli.add_option("--commit", commit, "The commit measured, named in the Markdown page")->option_text("TEXT");
    cli.add_option("--data-dir", dataDir, "The game's data folder (default: the source tree's)")->option_text("DIR");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as a ParseError too, and exit() prints the text and returns 0 for
        // it. Its various error codes become 2, which keeps 1 free to mean a failed run.
        return cli.exit(e) == 0 ? 0 : 2;
    }

    if (!screen.empty()) {
        int w = 0, h = 0;
        char rest = 0;
        // The trailing %c catches leftover text, so only exactly two conversions are accepted:
        // "1280x720" gives 2, "1280x720p" gives 3 and "1280" gives 1.
        if (std::sscanf(screen.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0) {
            std::fprintf(stderr, "track_check: --screen: '%s' is not WIDTHxHEIGHT in pixels\n", screen.c_str());
            return 2;
        }
        settings.screen = std::pair{w, h};
    }

    const std::vector<std::string> known = TrackCheck::trackScenes(dataDir);
    if (known.empty()) {
        std::fprintf(stderr, "track_check: no track scenes in %s\n", (dataDir / "scenes").c_str());
        return 2;
    }
    // Every name is checked before the first race, so a misspelt last track is reported at once
    // instead of after the earlier ones have run.
    for (const std::string& t : tracks)
        if (std::find(known.begin(), known.end(), t) == known.end()) {
            std::fprintf(stderr, "track_check: --track: '%s' is not a track scene\n", t.c_str());
            return 2;
        }
    if (tracks.empty()) tracks = known;
    // Without a seed the loop below would race nothing and passed would stay true, giving a PASS
    // for no runs.
    if (seeds.empty()) {
        std::fprintf(stderr, "track_check: --seeds: give at least one seed\n");
        return 2;
    }

    // Each race keeps its save store in a scratch folder of its own, removed at the end.
    settings.dataDir = dataDir;
    // The process id keeps two checks running at the same time out of each other's folder.
    settings.scratchDir = std::filesystem::temp_directory_path() / ("dirtline-track-check-" + std::to_string(getpid()));
    dirtline::Log::setEchoInfo(false);
    dirtline::Log::setEcho(false);

    TrackCheck check(settings);
    std::vector<TrackCheck::Run> runs;
    bool passed = true;
    // A table of no runs supplies the heading, printed once before the races start.
    std::fputs(TrackCheck::table({}).c_str(), stdout);
    for (const std::string& track : tracks)
        for (std::uint64_t seed : seeds) {
            runs.push_back(check.race(track, seed));
            // Once false, this stays false, but the remaining races still run because race() is
            // called on its own line above.
            passed = passed && runs.back().passed();
            std::string row = TrackCheck::table({runs.back()});
            // Each one-run table brings its own first line, which is cut off here so that the rows
            // continue under the heading already printed.
            std::fputs(row.substr(row.find('\n') + 1).c_str(), stdout);
            // Starts at the second failure: three failures print two extra lines, while none or
            // one prints nothing here.
            for (std::size_t i = 1; i < runs.back().failures.size(); ++i)
                std::printf("    %s\n", runs.back().failures[i].c_str());
            // Output to a pipe or file is normally held back in a buffer, so without the flush
            // finished rows could stay unseen during the next race.
            std::fflush(stdout);
        }
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, so leftover files do not
    // change the result.
    std::filesystem::remove_all(settings.scratchDir, ignored);
    std::printf("%s: %zu of %zu runs passed\n", passed ? "PASS" : "FAIL",
                static_cast<std::size_t>(std::count_if(runs.begin(), runs.end(), [](const auto& r) { return r.passed(); })),
                runs.size());

    if (!markdownFile.empty()) {
        std::string heading = "# Track check\n\n";
        heading += "Every track scene raced by eight AI drivers (`build/tools/track_check`), " + settings.championship +
                   " championship field";
        if (settings.screen)
            heading += ", cameras on a " + std::to_string(settings.screen->first) + "x" +
                       std::to_string(settings.screen->second) + " screen";
        heading += commit.empty() ? ".\n\n" : ", measured on commit " + commit + ".\n\n";
        heading += "Lap times in game seconds from the start lights; the spread is the slowest lap less the fastest; "
                   "winner and last are the first and last finishers' race times. The cameras' columns give the "
                   "share of frames, from the start to the player's car's finish, in which that race camera showed "
                   "the player's car: inside the frame and reached by a ray from the camera, at its middle or its "
                   "roof, before the ground or scenery (other cars and faded scenery let it through; a black screen "
                   "during a fall into water does not). A run fails when a car does not finish, when a car needs more than "
                   "two stuck respawns in one lap, when a camera shows the player's car in fewer than 98 % of frames, "
                   "or when the race logs a warning or an error.\n\n";
        std::ofstream out(markdownFile, std::ios::binary);
        out << TrackCheck::markdown(runs, heading);
        // A failed open leaves the stream in an error state and the write does nothing, so this
        // one test covers that case too. The 2 returned here takes precedence over the races' own
        // result.
        if (!out) {
            std::fprintf(stderr, "track_check: --markdown: could not write %s\n", markdownFile.c_str());
            return 2;
        }
    }
    return passed ? 0 : 1;
}
