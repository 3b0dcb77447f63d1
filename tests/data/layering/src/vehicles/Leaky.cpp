#include <btBulletDynamicsCommon.h>
#include "vehicles/Leaky.h"
