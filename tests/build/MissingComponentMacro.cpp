// Compiled twice by the build test "ComponentRegistry.RefusesASubclassWithoutItsOwnMacro": with
// DIRTLINE_GIVE_MACRO=1 it must compile; without, the registry must refuse it at compile time,
// because the class would inherit its base's type name and replace the base's entry.
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

class BaseThing : public Behaviour {
    DIRTLINE_COMPONENT(BaseThing)
};

class DerivedThing : public BaseThing {
#if DIRTLINE_GIVE_MACRO
    DIRTLINE_COMPONENT(DerivedThing)
#endif
};

void registerThings(ComponentRegistry& registry) {
    registry.add<BaseThing>();
    registry.add<DerivedThing>();
}

}  // namespace dirtline
