#pragma once
// A time trial's lines on the race screen: the gap to the ghost at the last checkpoint both
// passed ("+0.42" behind it, green "-0.30" ahead), and the laps driven so far. Hidden in a
// championship race.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class RaceManager;
class Text;

class TimeTrialHud : public Behaviour {
    DIRTLINE_COMPONENT(TimeTrialHud)
public:
    GameObject* Panel = nullptr;
    Text* GapText = nullptr;
    Text* LapsText = nullptr;

    void fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // "+1.25", "-0.40", "+0.00"; with no gap yet, what the line says instead.
    static std::string GapLine(std::optional<float> gap, bool hasGhost);
    // "L1 0:20.11   L2 0:20.96".
    static std::string LapsLine(const std::vector<float>& laps);

private:
    RaceManager* _race = nullptr;
};

}  // namespace dirtline
