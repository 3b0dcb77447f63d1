#pragma once
// What the race screen tells the player while racing: the live place ("3/8"), the time of the
// lap under way, the best lap on this track (the stored one or a faster one of this race), the
// speed, a "WRONG WAY" hint once the car has driven away from its next checkpoint at speed for a
// while, and, once the player has finished while others still race, a banner with the place and
// the live order until the results come. With the results up, the driving widgets are hidden.
// A profile's first race also shows how to drive, until the player first presses anything (a
// touch, a key, a gamepad button or stick); a finished race keeps them from showing again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class BaseController;
class RaceManager;
class Text;

class RaceHud : public Behaviour {
    DIRTLINE_COMPONENT(RaceHud)
public:
    Text* PositionText = nullptr;
    Text* LapTimeText = nullptr;
    Text* BestLapText = nullptr;
    Text* SpeedText = nullptr;
    GameObject* WrongWayHint = nullptr;
    GameObject* FirstRaceHints = nullptr;
    GameObject* FinishedBanner = nullptr;
    Text* FinishedPlace = nullptr;
    Text* FinishedOrder = nullptr;
    std::vector<GameObject*> HideWithResults;
    float SpeedFactor = 3.6f;       // shown speed per world unit a second
    float WrongWaySpeed = 8.0f;     // world units a second below which no hint shows
    float WrongWaySeconds = 2.0f;   // how long the car must drive away before the hint shows
    float WrongWayShare = 0.3f;     // share of its speed by which the car must move off its next checkpoint

    void fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // "1:05.37"; minutes as many as it takes.
    static std::string FormatTime(float seconds);
    // "1st", "2nd", "3rd", "4th", … "11th", "21st".
    static std::string Ordinal(int place);

    bool wrongWayShown() const { return _wrongFor > WrongWaySeconds; }
    bool hintsShown() const;

private:
    void showResults();
    std::uint64_t presses() const;
    void updateWrongWay(const BaseController& car);
    void updateFinished(const BaseController& car, const std::vector<BaseController*>& ranked);

    RaceManager* _race = nullptr;
    std::optional<float> _storedBestLap;
    bool _resultsShown = false;
    float _wrongFor = 0.0f;
    std::uint64_t _pressesAtStart = 0;
    bool _hintsDue = false;  // read once at the start: the race itself soon changes what it reads
};

}  // namespace dirtline
