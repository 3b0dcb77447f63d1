#pragma once
// The spawner of the showcase cars behind a menu. For as long as the scene runs it creates a
// randomly chosen car template, alternately at its two spawn points: one at the first point, a
// second later one at the other, then a pause of 3 to 5 whole seconds, and again. The cars face
// the world's default direction whatever the spawn points' orientation, and leave only when they
// drive into an object tagged "RespawnerMenu"; nothing else limits how many there are.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class MenuCarManager : public Behaviour {
    DIRTLINE_COMPONENT(MenuCarManager)
public:
    // Each carries a Waypoints component: the backdrop's paths, by index.
    std::vector<GameObject*> AIWaypoints;
    // Car templates, looked up in the resource library by path at creation.
    std::vector<GameObject*> TestBotPlayers;
    GameObject* spawnPoint = nullptr;
    GameObject* spawnPoint2 = nullptr;

    void fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Cars created so far, for the menus' tests and diagnostics.
    int spawnedCount() const { return _spawned; }

private:
    Routine spawnLoop();
    void spawnAt(GameObject* point, const char* field);

    std::vector<std::string> _templatePaths;
    int _spawned = 0;
};

}  // namespace dirtline
