#pragma once
// The trophy room closes a championship: it ranks the championship's overall standings, shows the
// player's final place with its podium figure and trophy, pays the championship prize, unlocks
// the next championship for a podium place, and resets the championship's race counters and
// standings so that it can be driven again. Its button returns to the boot scene.
//
// A player who is not in the standings at all (the room opened with no championship behind it,
// or the standings were lost) has no place to be paid for: the room treats that as outside the
// podium, so reopening the room can never pay a prize twice.
//
// So that the room reads as one, it can also show (all optional scene references) the top three
// drivers' cars on the podium steps with their names and points, the whole final standings, and
// confetti when the player made the podium. It reads the standings before they are reset. The
// player's car on a step wears the paint of playerCar, the car the player races; the opponents
// race a different car each race, so their steps keep the colours the scene gives them.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "race/Championships.h"

namespace dirtline {

class Text;

class TrophyRoom : public Behaviour {
    DIRTLINE_COMPONENT(TrophyRoom)
public:
    static constexpr const char* bootScene = "Preload";
    static constexpr int podiumPlaces = Championships::podiumPlaces;

    std::vector<GameObject*> podiumRacers;  // first, second and third place; the scene hides them
    std::vector<GameObject*> trophies;
    Text* finishPosTxt = nullptr;
    Text* moneyTxt = nullptr;
    std::vector<GameObject*> podiumCars;  // by place, shown when a driver holds it
    std::vector<Text*> podiumNames;
    std::vector<Text*> podiumPoints;
    std::vector<Text*> standingsNames;  // the final table, leader first
    std::vector<Text*> standingsPoints;
    GameObject* confetti = nullptr;
    std::string playerCar;  // a template under vehicles/, with a CarPaint

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Start() override;

    // The player's place from 0 in the current championship's overall standings.
    static int FinalPosition();
    void EnableTrophies(int finalPos);
    void ReturnToMenu();

private:
    void ShowFinalStandings(int finalPos);
    // The paint of playerCar, or nothing without one.
    std::optional<Color> playerPaint() const;
};

}  // namespace dirtline
