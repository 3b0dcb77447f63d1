#pragma once
// The application-wide entrant registry: grid position -> entrant. The first access creates it on
// an object that survives scene loads; another one met in a later scene destroys its own object.
// Every race writes positions 0 to n-1 again; nothing removes records.
#include <map>

#include "platform/scene/Component.h"
#include "race/LocalLobbyPlayer.h"

namespace dirtline {

class LocalLobbyManager : public Behaviour {
    DIRTLINE_COMPONENT(LocalLobbyManager)
public:
    // The live registry, created on first access.
    static LocalLobbyManager& Instance(Engine& engine);
    static LocalLobbyManager* instanceIfAny() { return _instance; }

    void Awake() override;
    void OnDestroy() override;

    // Stores the record under its Position, replacing any record already there.
    void AddPlayer(const LocalLobbyPlayer& player);
    const std::map<int, LocalLobbyPlayer>& Players() const { return _players; }
    // The record at `position`; an error when there is none.
    const LocalLobbyPlayer& GetPlayer(int position) const;

private:
    static LocalLobbyManager* _instance;
    std::map<int, LocalLobbyPlayer> _players;
};

}  // namespace dirtline
