#pragma once
// One picture of a championship menu's track strip. It shows the track behind its race's play
// button: before the first frame its Image takes the picture of the track scene that the button
// loads ("tracks/" and the scene name in lower case, the name of the track's description file),
// and its label names the race and the track. The championship menu gives the button its track
// from the championship table before the pictures start, so a race moves to another track by one
// edit of data/championships.json.
#include "platform/scene/Component.h"

namespace dirtline {

class Button;
class Text;

class RacePicture : public Behaviour {
    DIRTLINE_COMPONENT(RacePicture)
public:
    Button* playButton = nullptr;
    Text* label = nullptr;
    int raceNumber = 1;  // counted from 1, as the player reads it

    void fields(FieldVisitor& v) override;
    void Start() override;

    // The track scene the button loads, or empty when it loads none.
    static std::string TrackSceneOf(const Button& button);
};

}  // namespace dirtline
