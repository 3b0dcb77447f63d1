#include "platform/render/RenderComponents.h"

#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerRenderComponents(ComponentRegistry& registry) { registry.add<Camera>(); }

}  // namespace dirtline
