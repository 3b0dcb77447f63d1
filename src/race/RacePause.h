#pragma once
// The race's pause: the pause key (the input settings' "Pause"), the race screen's pause button
// or the window losing the focus (a phone sent to the background) open the pause panel and stop
// game time, so physics, AI, timers, the start lights and the cars' sounds all wait; the music
// plays on, quieter. Resume goes on exactly where the race stopped. Restart loads the track again
// and Quit goes to the championship's menu; neither stores anything, since the race was not run.
// There is no pause once the results show.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace dirtline {

class AudioSource;
class Button;
class RaceManager;

class RacePause : public Behaviour {
    DIRTLINE_COMPONENT(RacePause)
public:
    GameObject* PausePanel = nullptr;
    Button* PauseButton = nullptr;
    Button* ResumeButton = nullptr;
    Button* RestartButton = nullptr;
    Button* QuitButton = nullptr;
    float MusicDuck = 0.3f;  // the music's volume while paused, as a share of its own

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Pause();
    void Resume();
    void Restart();
    void Quit();
    bool paused() const { return _paused; }

private:
    bool canPause() const;

    RaceManager* _race = nullptr;
    bool _paused = false;
    AudioSource* _music = nullptr;
    float _musicVolume = 1.0f;
    Event<>::Subscription _focusLost;
};

}  // namespace dirtline
