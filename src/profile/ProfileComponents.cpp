/*
 * Adds the player profile and the standings holder to the component registry it is given.
 */
#include "profile/ProfileComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"

namespace dirtline {

void registerProfileComponents(ComponentRegistry& r) {
    r.add<PlayerStats>();
    r.add<OpponentsStats>();
}

}  // namespace dirtline
