/*
 * Adds the seven drawing component types to the registry the caller passes; including a
 * component's header here is not enough, since a type becomes known to the registry through its
 * own add line.
 */
#include "platform/render/RenderComponents.h"

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<BlobShadow>();
    registry.add<Camera>();
    registry.add<Light>();
    registry.add<MeshFilter>();
    registry.add<MeshRenderer>();
    registry.add<ParticleSystem>();
    registry.add<RenderSettings>();
}

}  // namespace dirtline
