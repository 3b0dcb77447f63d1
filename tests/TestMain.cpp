// Sets the environment before anything starts: no display, no sound card, and a per-user data
// folder inside the build tree so that no test ever touches the developer's own saves.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    std::filesystem::path scratch = DIRTLINE_TEST_SCRATCH_DIR;
    std::filesystem::create_directories(scratch / "xdg-data");
    std::filesystem::create_directories(scratch / "xdg-runtime");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_DATA_HOME", (scratch / "xdg-data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (scratch / "xdg-runtime").c_str(), 1);
    dirtline::Log::setEchoInfo(false);
    dirtline::Log::setEcho(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
