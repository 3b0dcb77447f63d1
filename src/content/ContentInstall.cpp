#include "content/ContentInstall.h"

#include "content/CarPaint.h"
#include "content/FigurePose.h"
#include "content/ModelBuilder.h"
#include "platform/app/Engine.h"
#include "platform/render/AssetLibrary.h"

namespace dirtline {

void installContent(Engine& engine) {
    engine.registry().add<CarPaint>();
    engine.registry().add<FigurePose>();
    if (auto* models = engine.system<ModelLibrary>()) ModelBuilder::registerLoader(*models, engine.config().dataDir / "models");
}

}  // namespace dirtline
