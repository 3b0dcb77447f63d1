/*
 * Turns each click into a profile write followed by a redraw that reads the level back, so no
 * second copy is held here.
 */
#include "frontend/DifficultySetting.h"

#include "frontend/MenuSupport.h"
#include "platform/scene/Operations.h"
#include "platform/ui/Text.h"

namespace dirtline {
namespace {

using Level = PlayerStats::DifficultyLevel;

// Indexed by the numeric value of DifficultyLevel, so the order must match that enum.
constexpr const char* names[] = {"Easy", "Normal", "Hard"};

}  // namespace

void DifficultySetting::fields(FieldVisitor& v) { v("label", label); }

void DifficultySetting::operations(OperationTable& ops) { ops.add("Next", this, &DifficultySetting::Next); }

void DifficultySetting::Start() { show(); }

void DifficultySetting::Next() {
    PlayerStats& profile = menu::profile();
    // Index 2, "Hard", gives 3 % 3 = 0, "Easy".
    const int next = (static_cast<int>(profile.Difficulty()) + 1) % 3;
    profile.SetDifficulty(static_cast<Level>(next));
    show();
}

void DifficultySetting::show() {
    if (label) label->text = names[static_cast<int>(menu::profile().Difficulty())];
}

}  // namespace dirtline
