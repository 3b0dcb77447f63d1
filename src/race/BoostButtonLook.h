#pragma once
// How the BOOST button shows its gauge, on the button itself: while the gauge refills the face is
// dimmed and a bright fill rises inside it from the bottom; once full the face is bright and a
// halo round it pulses. A press on a gauge still refilling flashes the face, says DeniedText for
// DeniedSeconds and plays DeniedSound; a press that boosts plays BoostSound. The gauge's value
// stays with BoostPlayer: this only reads it.
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class BoostPlayer;
class Image;
class RectTransform;
class Text;

class BoostButtonLook : public Behaviour {
    DIRTLINE_COMPONENT(BoostButtonLook)
public:
    BoostPlayer* Boost = nullptr;
    Image* Face = nullptr;   // the button's own round image
    Image* Fill = nullptr;   // inside the face, filled from the bottom by the gauge
    Image* Halo = nullptr;   // the ring round a full gauge
    Text* Label = nullptr;
    Color ReadyColor{0.98f, 0.52f, 0.08f, 0.95f};
    Color RefillColor{0.3f, 0.2f, 0.12f, 0.85f};
    Color DeniedColor{0.85f, 0.12f, 0.08f, 0.95f};
    float PulseSeconds = 0.8f;     // one beat of the halo
    float PulseGrowth = 22.0f;     // canvas units the halo grows at the top of a beat
    float DeniedSeconds = 0.6f;
    std::string ReadyText = "BOOST";
    std::string DeniedText = "NOT YET";
    std::string BoostSound = "boost";
    std::string DeniedSound = "denied";

    void fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // Seconds of "not yet" left; 0 when the button shows its gauge.
    float deniedFor() const { return _deniedFor; }

private:
    void play(const std::string& sound);

    RectTransform* _haloRect = nullptr;
    glm::vec2 _haloSize{0.0f};
    float _deniedFor = 0.0f;
    Event<>::Subscription _boosted;
    Event<>::Subscription _refused;
};

}  // namespace dirtline
