#include "input/TouchAxis.h"

namespace dirtline {

void TouchAxis::sendAxis(float value) {
    // A UI event's persistent call passes its stored argument; the stored float is the one slot
    // a float operation reads, so it is set to the value being sent.
    for (PersistentCall& call : AxisPressed.persistentCalls) call.floatArgument = value;
    AxisPressed.Invoke(value);
}

}  // namespace dirtline
