#include "scenery/SceneryComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "scenery/FlagGuy.h"
#include "scenery/MobScript.h"
#include "scenery/Train.h"

namespace dirtline {

void registerSceneryComponents(ComponentRegistry& r) {
    // No ordering needs: none of them affects anything another behaviour reads.
    r.add<MobScript>();
    r.add<FlagGuy>();
    r.add<Train>();
}

}  // namespace dirtline
