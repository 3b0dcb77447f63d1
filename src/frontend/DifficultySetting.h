#pragma once
// The difficulty choice, "Easy", "Normal" or "Hard", kept by the profile (PlayerStats::Difficulty).
// On a button, it shows the stored level in `label` and steps to the next one at each click
// ("Next"): Easy, Normal, Hard, then Easy again. Showing never writes: a profile that never chose
// (or whose stored value is damaged) shows Normal and keeps no key until the first click.
#include "platform/scene/Component.h"

namespace dirtline {

class Text;

class DifficultySetting : public Behaviour {
    DIRTLINE_COMPONENT(DifficultySetting)
public:
    Text* label = nullptr;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Start() override;

    void Next();

private:
    void show();
};

}  // namespace dirtline
