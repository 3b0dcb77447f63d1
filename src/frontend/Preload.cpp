#include "frontend/Preload.h"

#include "platform/app/Engine.h"
#include "platform/scene/SceneManager.h"

namespace dirtline {

void Preload::Start() {
    // The load takes effect at the end of the frame, after the profile has written its defaults.
    engine().scenes().LoadScene(engine().takeStartSceneOverride().value_or(mainMenuScene));
}

}  // namespace dirtline
