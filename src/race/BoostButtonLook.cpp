/*
 * Turns the gauge's charge and the latest press into the button's colours, text, fill and halo.
 * Start subscribes to two BoostPlayer events, whose handlers set the _deniedFor countdown and play
 * a sound. Update runs that countdown down and derives the look from it and the charge. Start has
 * to come first, because it checks the pointers that Update uses unguarded.
 */
#include "race/BoostButtonLook.h"

#include <cmath>
#include <stdexcept>

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "vehicles/BoostPlayer.h"
#include "vehicles/SoundManager.h"

namespace dirtline {

void BoostButtonLook::fields(FieldVisitor& v) {
    v("Boost", Boost);
    v("Face", Face);
    v("Fill", Fill);
    v("Halo", Halo);
    v("Label", Label);
    v("ReadyColor", ReadyColor);
    v("RefillColor", RefillColor);
    v("DeniedColor", DeniedColor);
    v("PulseSeconds", PulseSeconds);
    v("PulseGrowth", PulseGrowth);
    v("DeniedSeconds", DeniedSeconds);
    v("ReadyText", ReadyText);
    v("DeniedText", DeniedText);
    v("BoostSound", BoostSound);
    v("DeniedSound", DeniedSound);
}

void BoostButtonLook::Start() {
    if (!Boost || !Face) throw std::runtime_error("BoostButtonLook on '" + gameObject().name() + "' needs Boost and Face");
    if (Halo) {
        _haloRect = Halo->gameObject().GetComponent<RectTransform>();
        // The resting size is taken once, so each beat is added to it and growth never
        // accumulates.
        if (_haloRect) _haloSize = _haloRect->sizeDelta;
    }
    _boosted = Boost->Boosted.Subscribe([this] {
        // A successful boost cuts short a "not yet" flash still showing.
        _deniedFor = 0.0f;
        play(BoostSound);
    });
    _refused = Boost->Refused.Subscribe([this] {
        _deniedFor = DeniedSeconds;
        play(DeniedSound);
    });
}

// An empty name or a scene with no SoundManager means silence, not an error.
void BoostButtonLook::play(const std::string& sound) {
    if (sound.empty()) return;
    if (SoundManager* sounds = engine().FindObjectOfType<SoundManager>()) sounds->PlaySound(sound, glm::vec3(0.0f), true);
}

void BoostButtonLook::Update() {
    const Time& time = engine().time();
    _deniedFor = std::max(0.0f, _deniedFor - static_cast<float>(time.frameDeltaTime));
    const float charge = Boost->charge();
    const bool ready = charge >= 1.0f;

    // The "not yet" flash fades back to the refilling face over its time.
    Color face = ready ? ReadyColor : RefillColor;
    // With 0.3 s left of 0.6 the face is an even mix. The second test avoids dividing by zero.
    if (_deniedFor > 0.0f && DeniedSeconds > 0.0f) face = glm::mix(face, DeniedColor, _deniedFor / DeniedSeconds);
    Face->color = face;
    if (Fill) {
        Fill->gameObject().SetActive(!ready);
        Fill->setFillAmount(charge);
    }
    if (Label) Label->text = _deniedFor > 0.0f ? DeniedText : ReadyText;
    if (Halo) {
        Halo->gameObject().SetActive(ready);
        // Unscaled time: the pause panel freezes the race, not the button's beat.
        const float beat = PulseSeconds > 0.0f
                               ? 0.5f - 0.5f * std::cos(static_cast<float>(time.unscaledTime) * 6.2831853f / PulseSeconds)
                               : 0.0f;
        // At 0.8 s a beat, beat is 0 at time 0 and 1 at 0.4 s, adding 22 units to both axes.
        if (_haloRect) _haloRect->sizeDelta = _haloSize + glm::vec2(PulseGrowth * beat);
        Color ring = ReadyColor;
        ring.a = 0.35f + 0.55f * beat;
        Halo->color = ring;
    }
}

}  // namespace dirtline
