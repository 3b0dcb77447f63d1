#pragma once
// A volume choice of the settings panel, the music's or the sound effects' (`key`, a profile key):
// on a button it shows the stored level in `label` ("100 %" ... "Off") and steps down a quarter at
// each click ("Next"), from Off back to full. The scene's SoundManager takes the new level at once.
#include <string>

#include "platform/scene/Component.h"

namespace dirtline {

class Text;

class VolumeSetting : public Behaviour {
    DIRTLINE_COMPONENT(VolumeSetting)
public:
    Text* label = nullptr;
    std::string key;  // PlayerStats::musicVolumeKey or PlayerStats::soundVolumeKey

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Start() override;

    void Next();

    // The level after `percent`: 100, 75, 50, 25, 0, then 100 again; a level between steps goes
    // down to the next one.
    static int NextPercent(int percent);

private:
    void show();
};

}  // namespace dirtline
