#include "vehicles/StartLightSound.h"

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "vehicles/SoundManager.h"

namespace dirtline {

void StartLightSound::OnEnable() {
    // A scene without sound keeps its lights silent.
    if (Sound.empty()) return;
    if (SoundManager* sounds = engine().FindObjectOfType<SoundManager>())
        sounds->PlaySound(Sound, transform().position(), true);
}

}  // namespace dirtline
