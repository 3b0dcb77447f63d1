/*
 * Keeps a menu backdrop supplied with cars. Awake turns the configured template paths into
 * objects, Start launches a coroutine that never finishes by itself, and each pass of it calls
 * spawnAt once per spawn point with a wait after each.
 */
#include "ai/MenuCarManager.h"

#include <stdexcept>

#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/scene/Resources.h"

namespace dirtline {

namespace {

constexpr double firstGapSeconds = 1.0;
// The wait after the second spawn point, drawn from [3, 6): 3, 4 or 5 seconds.
constexpr int minSecondGap = 3;
constexpr int maxSecondGapExclusive = 6;

}  // namespace

void MenuCarManager::fields(FieldVisitor& v) {
    v("AIWaypoints", AIWaypoints);
    v("TestBotPlayers", _templatePaths);
    v("spawnPoint", spawnPoint);
    v("spawnPoint2", spawnPoint2);
}

void MenuCarManager::Awake() {
    // A path that loads nothing is skipped, so the list can be shorter than the configuration.
    for (const std::string& path : _templatePaths)
        if (GameObject* t = engine().resources().Load(path)) TestBotPlayers.push_back(t);
    _templatePaths.clear();
}

void MenuCarManager::Start() { StartCoroutine(spawnLoop()); }

Routine MenuCarManager::spawnLoop() {
    while (true) {
        spawnAt(spawnPoint, "spawnPoint");
        co_await WaitSeconds{firstGapSeconds};
        spawnAt(spawnPoint2, "spawnPoint2");
        co_await WaitSeconds{static_cast<double>(Random::Range(minSecondGap, maxSecondGapExclusive))};
    }
}

void MenuCarManager::spawnAt(GameObject* point, const char* field) {
    // Checked before the draw, since an empty list leaves no valid index to pick.
    if (TestBotPlayers.empty()) throw std::runtime_error("MenuCarManager: 'TestBotPlayers' names no car template");
    if (!point) throw std::runtime_error(std::string("MenuCarManager: the scene did not set '") + field + "'");
    const int pick = Random::Range(0, static_cast<int>(TestBotPlayers.size()));
    GameObject* original = TestBotPlayers[static_cast<std::size_t>(pick)];
    // The list is public, so an entry may be null even though Awake adds none.
    if (!original) throw std::runtime_error("MenuCarManager: car template " + std::to_string(pick) + " is missing");
    // glm takes w first, so this is the identity rotation.
    engine().Instantiate(*original, point->transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ++_spawned;
}

}  // namespace dirtline
