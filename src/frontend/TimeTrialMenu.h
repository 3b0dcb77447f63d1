#pragma once
// The main menu's time-trial track choice: a panel over the menu with one card per track a trial
// may race (every track of every open championship), each showing the track's picture, its best
// lap and its ghost's time; a card starts a trial there. The cards are made from a template the
// first time the panel opens, laid out in a grid of `columns` (landscape) or `portraitColumns`.
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Transform;

class TimeTrialMenu : public Behaviour {
    DIRTLINE_COMPONENT(TimeTrialMenu)
public:
    GameObject* panel = nullptr;      // hidden in the scene file; shown by Open, hidden by Close
    Transform* cards = nullptr;       // the grid's parent; cards are centred on it
    std::string cardTemplate = "menu/TrialCard";
    int columns = 4;
    int portraitColumns = 3;
    glm::vec2 cardSpacing{222.0f, 132.0f};

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;

    void Open();
    void Close();
    // Starts a trial on the track scene `track`.
    void Race(const std::string& track);

    // "BEST 0:20.11" or "NO LAP YET", and the ghost's time when there is one.
    static std::string CardTimes(std::optional<float> bestLap, std::optional<float> ghostSeconds);

private:
    void makeCards();
    bool _made = false;
};

}  // namespace dirtline
