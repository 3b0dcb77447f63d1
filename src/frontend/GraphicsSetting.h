#pragma once
// The graphics setting, "Auto", "High" or "Low" (what each means: RenderQuality), kept in the
// profile's store under "GraphicsQuality" (0, 1, 2). A profile that never chose has no such key
// and plays the drawing side's default (RenderQuality::defaultMode, Auto unless the platform
// says otherwise), so the first boot writes nothing for it. On a button in the settings panel it
// shows the choice in `label` and steps to the next one at each click ("Next"); without a label
// (in the boot scene) it only hands the stored choice to the drawing side at start.
#include "platform/scene/Component.h"

namespace dirtline {

class Text;

class GraphicsSetting : public Behaviour {
    DIRTLINE_COMPONENT(GraphicsSetting)
public:
    static constexpr const char* storeKey = "GraphicsQuality";

    Text* label = nullptr;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Start() override;

    // Auto, then High, then Low, then Auto again; stored and in force at once.
    void Next();

private:
    int stored() const;
    void apply(int choice);
};

}  // namespace dirtline
