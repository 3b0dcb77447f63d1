/*
 * Hooks the JSON model loader into the engine's model library, and does nothing when the engine
 * has no such system.
 */
#include "content/ContentInstall.h"

#include "content/ModelBuilder.h"
#include "platform/app/Engine.h"
#include "platform/render/AssetLibrary.h"

namespace dirtline {

void installContent(Engine& engine) {
    if (auto* models = engine.system<ModelLibrary>()) ModelBuilder::registerLoader(*models, engine.config().dataDir / "models");
}

}  // namespace dirtline
