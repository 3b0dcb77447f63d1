#include "ai/VehicleAI.h"

namespace dirtline {

void VehicleAI::fields(FieldVisitor& v) { v("Active", Active); }

}  // namespace dirtline
