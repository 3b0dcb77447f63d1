// Fifty headless races of "Canada" back to back in one process, each on a freshly loaded race
// scene, as a long play session runs them. Whatever one race leaves behind (objects, timed
// sequences, physics bodies, memory) would pile up here fifty times over.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneManager.h"
#include "profile/PlayerStats.h"

namespace dirtline::test {
namespace {

// Resident memory in bytes.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

struct Census {
    std::size_t objects, sequences, bodies, collisionObjects;
    bool operator==(const Census&) const = default;
};

Census census(Engine& engine) {
    Physics& physics = *engine.system<Physics>();
    return {engine.objectCount(), engine.scheduler().running(), physics.bodyCount(), physics.collisionObjectCount()};
}

TEST(RaceSoakTest, FiftyRacesInOneProcessLeaveNothingBehind) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int races = 20;  // some five times slower there, and its leak check covers the rest
#else
    constexpr int races = 50;
#endif
    constexpr int warmUp = 3;  // allocator pools and first-use caches settle in the first races
    // Far below one race's worth of cars, track and meshes, far above allocator noise.
    constexpr std::size_t allowedGrowth = 2u << 20;

    Random::seed(11);
    EngineConfig config;
    config.persistentDataPath = freshFolder("soak-save");
    Engine engine(config);
    registerGameComponents(engine);
    AutoplayRace autoplay;
    autoplay.settings.scene = "Canada";
    ASSERT_EQ(autoplay.prepare(engine), std::nullopt);
    ASSERT_TRUE(engine.scenes().loadNow("Preload"));

    // Taken just after each new race scene replaced the last one, before anything in it started:
    // the old scene's objects, timed sequences and bodies must all be gone by then.
    std::optional<Census> atStart;
    std::size_t memoryAtStart = 0;
    for (int i = 0; i < races; ++i) {
        SCOPED_TRACE("race " + std::to_string(i + 1));
        if (i > 0) {
            // The championship stays at its first race, so every race is set up alike.
            PlayerStats::Instance->SetCurrentRaceRookie(0);
            engine.scenes().LoadScene("Canada");
            engine.frame();
            Census now = census(engine);
            if (i == warmUp) {
                atStart = now;
                memoryAtStart = residentBytes();
            } else if (atStart) {
                ASSERT_EQ(now, *atStart) << "objects " << now.objects << ", timed sequences " << now.sequences
                                         << ", bodies " << now.bodies << ", collision objects " << now.collisionObjects;
            }
        }
        Log::clear();
        AutoplayRace::Result result = autoplay.race(engine);
        ASSERT_EQ(result.error, "");
        ASSERT_EQ(result.cars.size(), 8u);
        EXPECT_TRUE(Log::entries().empty()) << Log::entries().front().text;
    }
    std::size_t memoryAtEnd = residentBytes();
    std::printf("resident memory after race %d: %zu KiB, after race %d: %zu KiB\n", warmUp, memoryAtStart >> 10,
                races, memoryAtEnd >> 10);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back in its quarantine, so resident memory says nothing
    // here; its leak check at exit does this job instead.
    (void)allowedGrowth;
#else
    EXPECT_LE(memoryAtEnd, memoryAtStart + allowedGrowth);
#endif
    // The census saw a whole race scene, not an empty world.
    EXPECT_GT(atStart->objects, 50u);
    EXPECT_EQ(census(engine).bodies, 8u);  // eight cars at the results
}

}  // namespace
}  // namespace dirtline::test
