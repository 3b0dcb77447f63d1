/*
 * Each click reads the stored percentage from the profile, lowers it by one step, writes it back
 * and redraws the label from the profile, so this component keeps no level of its own.
 */
#include "frontend/VolumeSetting.h"

#include <stdexcept>

#include "frontend/MenuSupport.h"
#include "platform/app/Engine.h"
#include "platform/scene/Operations.h"
#include "platform/ui/Text.h"
#include "vehicles/SoundManager.h"

namespace dirtline {
namespace {

constexpr int step = 25;

bool isMusic(const std::string& key) { return key == PlayerStats::musicVolumeKey; }

}  // namespace

void VolumeSetting::fields(FieldVisitor& v) {
    v("label", label);
    v("key", key);
}

void VolumeSetting::operations(OperationTable& ops) { ops.add("Next", this, &VolumeSetting::Next); }

void VolumeSetting::Start() {
    // Later calls hand the key to the profile unchecked, so a wrong one is stopped here.
    if (!isMusic(key) && key != PlayerStats::soundVolumeKey)
        throw std::runtime_error("VolumeSetting: key \"" + key + "\" is neither \"" + PlayerStats::musicVolumeKey +
                                 "\" nor \"" + PlayerStats::soundVolumeKey + "\"");
    show();
}

int VolumeSetting::NextPercent(int percent) {
    if (percent <= 0) return 100;
    // Subtracting one first moves an exact step down too: 100 gives 99 / 25 = 3, so 75, and 60
    // gives 59 / 25 = 2, so 50.
    return (percent - 1) / step * step;
}

void VolumeSetting::Next() {
    PlayerStats& profile = menu::profile();
    profile.SetVolumePercent(key, NextPercent(profile.VolumePercent(key)));
    // Without a sound manager in the scene, the choice is only stored.
    if (SoundManager* sounds = engine().FindObjectOfType<SoundManager>())
        sounds->SetPlayerLevels(profile.VolumePercent(PlayerStats::musicVolumeKey) / 100.0f,
                                profile.VolumePercent(PlayerStats::soundVolumeKey) / 100.0f);
    show();
}

void VolumeSetting::show() {
    if (!label) return;
    const int percent = menu::profile().VolumePercent(key);
    label->text = percent == 0 ? "Off" : std::to_string(percent) + " %";
}

}  // namespace dirtline
