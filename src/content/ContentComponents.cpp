/*
 * Adds the content component types to the registry it is given; a new one needs its own line here.
 */
#include "content/ContentComponents.h"

#include "content/CarPaint.h"
#include "content/FigurePose.h"
#include "content/TrackBuilder.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerContentComponents(ComponentRegistry& r) {
    r.add<TrackBuilder>();
    r.add<CarPaint>();
    r.add<FigurePose>();
}

}  // namespace dirtline
