#pragma once
// The results panel's table: one row per car of the final ranking with its place, driver, race
// time (the winner's own, the others' gap to it) and the points of this race, the player's row
// highlighted; below it a line when the player set a new best lap of the track. Filled when the
// panel shows, from the ranking the race manager showed the results with.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class BaseController;
class Text;

class ResultsTable : public Behaviour {
    DIRTLINE_COMPONENT(ResultsTable)
public:
    // Each row holds an Image (its background) and the texts "Place", "Driver", "Time", "Points".
    std::vector<GameObject*> Rows;
    Text* BestLapLine = nullptr;
    Color RowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color PlayerRowColor{0.96f, 0.6f, 0.15f, 0.45f};

    void fields(FieldVisitor& v) override;
    void OnEnable() override;

    // The time column of a car: its race time for the winner, "+gap" for the others, "-" for a
    // car that did not finish.
    static std::string TimeColumn(const BaseController& car, const BaseController& winner);
};

}  // namespace dirtline
