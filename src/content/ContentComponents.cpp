#include "content/ContentComponents.h"

#include "content/TrackBuilder.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerContentComponents(ComponentRegistry& r) { r.add<TrackBuilder>(); }

}  // namespace dirtline
