/*
 * Keeps one entrant registry for the whole application, creating it when first asked for.
 * Instance, Awake and OnDestroy work on one static pointer, which Instance sets itself if creation
 * has not already done so.
 */
#include "race/LocalLobbyManager.h"

#include <stdexcept>
#include <string>

#include "profile/PersistentInstance.h"

namespace dirtline {

LocalLobbyManager* LocalLobbyManager::_instance = nullptr;

LocalLobbyManager& LocalLobbyManager::Instance(Engine& engine) {
    if (!_instance) {
        GameObject& o = engine.CreateGameObject("LocalLobbyManager");
        LocalLobbyManager* created = o.AddComponent<LocalLobbyManager>();
        // Its Awake claims the instance; an object still waiting for activation has not woken yet.
        if (!_instance) {
            _instance = created;
            engine.DontDestroyOnLoad(o);
        }
    }
    return *_instance;
}

void LocalLobbyManager::Awake() { claimInstance(*this, _instance); }

void LocalLobbyManager::OnDestroy() { releaseInstance(*this, _instance); }

// The map keeps entrants sorted by position, whatever order they are added in.
void LocalLobbyManager::AddPlayer(const LocalLobbyPlayer& player) { _players[player.Position] = player; }

// Searches with find because operator[] would add a blank entrant for an unknown position.
const LocalLobbyPlayer& LocalLobbyManager::GetPlayer(int position) const {
    auto it = _players.find(position);
    if (it == _players.end()) throw std::out_of_range("LocalLobbyManager: no entrant at position " + std::to_string(position));
    return it->second;
}

}  // namespace dirtline
