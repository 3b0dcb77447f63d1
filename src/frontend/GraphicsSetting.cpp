/*
 * Keeps one choice, a number from 0 to 2, in step between the profile's store, the label and the
 * renderer. `Start` applies what `stored` finds, and `Next` saves the following number and applies
 * it. Nothing is cached here, so each click starts again from the store.
 */
#include "frontend/GraphicsSetting.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "frontend/MenuSupport.h"
#include "platform/app/Engine.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/Operations.h"
#include "platform/ui/Text.h"

namespace dirtline {
namespace {

// The stored number indexes both arrays, so they must keep the same order; reordering them would
// change what existing profiles mean.
constexpr const char* names[] = {"Auto", "High", "Low"};
constexpr RenderQuality::Mode modes[] = {RenderQuality::Mode::Auto, RenderQuality::Mode::High,
                                         RenderQuality::Mode::Low};

}  // namespace

void GraphicsSetting::fields(FieldVisitor& v) { v("label", label); }

void GraphicsSetting::operations(OperationTable& ops) { ops.add("Next", this, &GraphicsSetting::Next); }

void GraphicsSetting::Start() { apply(stored()); }

void GraphicsSetting::Next() {
    // Wraps round: Low (2) gives 3 % 3 = 0, Auto. A profile without a choice steps on from the
    // platform's default.
    const int next = (stored() + 1) % 3;
    // Saved first, so if the save throws, the label and the drawing stay at the old choice.
    menu::profile().store().Save(static_cast<std::int32_t>(next), storeKey);
    apply(next);
}

// A value from a damaged or newer store that names no choice plays Auto.
int GraphicsSetting::stored() const {
    SaveStore store = menu::profile().store();
    if (!store.Exists(storeKey)) {
        const auto* quality = engine().system<RenderQuality>();
        const RenderQuality::Mode fallback = quality ? quality->defaultMode() : RenderQuality::Mode::Auto;
        // Turns the default mode into its position in `modes`, the same numbering the store uses.
        return static_cast<int>(std::find(std::begin(modes), std::end(modes), fallback) - std::begin(modes));
    }
    const std::int32_t value = store.Load<std::int32_t>(storeKey);
    return value >= 0 && value < 3 ? value : 0;
}

// `choice` indexes the arrays unchecked and must be 0 to 2. Label and renderer are each optional.
void GraphicsSetting::apply(int choice) {
    if (label) label->text = names[choice];
    if (auto* quality = engine().system<RenderQuality>(); quality && quality->mode() != modes[choice])
        quality->setMode(modes[choice]);
}

}  // namespace dirtline
