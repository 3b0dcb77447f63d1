#include "platform/physics/Rigidbody.h"
#include "race/Clean.h"
