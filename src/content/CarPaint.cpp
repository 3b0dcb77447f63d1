/*
 * Copies `color` into the renderer of each listed part once, at Awake; later changes to `color` or
 * `parts` are not followed, so both must be filled in before then.
 */
#include "content/CarPaint.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

void CarPaint::Awake() {
    for (GameObject* part : parts) {
        if (!part) continue;  // an unresolved reference was reported by the loader
        if (auto* renderer = part->GetComponent<MeshRenderer>())
            renderer->color = color;
        else
            Log::warning("CarPaint on '" + gameObject().path() + "': part '" + part->path() + "' has no MeshRenderer");
    }
}

}  // namespace dirtline
