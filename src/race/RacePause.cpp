#include "race/RacePause.h"

#include "platform/app/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "race/RaceManager.h"
#include "vehicles/SoundManager.h"

namespace dirtline {

namespace {
constexpr const char* pauseButtonName = "Pause";
}

void RacePause::fields(FieldVisitor& v) {
    v("PausePanel", PausePanel);
    v("PauseButton", PauseButton);
    v("ResumeButton", ResumeButton);
    v("RestartButton", RestartButton);
    v("QuitButton", QuitButton);
    v("MusicDuck", MusicDuck);
}

void RacePause::operations(OperationTable& ops) {
    ops.add("Pause", this, &RacePause::Pause);
    ops.add("Resume", this, &RacePause::Resume);
    ops.add("Restart", this, &RacePause::Restart);
    ops.add("Quit", this, &RacePause::Quit);
}

// The pause key must be heard while everything else waits.
void RacePause::Awake() { runsWhilePaused = true; }

void RacePause::Start() {
    _race = engine().FindObjectOfType<RaceManager>();
    if (PausePanel) PausePanel->SetActive(false);
    auto wire = [](Button* button, std::function<void()> action) {
        if (button) button->onClick.AddListener(std::move(action));
    };
    wire(PauseButton, [this] { Pause(); });
    wire(ResumeButton, [this] { Resume(); });
    wire(RestartButton, [this] { Restart(); });
    wire(QuitButton, [this] { Quit(); });
    _focusLost = engine().OnFocusLost.Subscribe([this] { Pause(); });
}

void RacePause::Update() {
    Input* input = engine().system<Input>();
    if (!input || !input->hasButton(pauseButtonName) || !input->GetButtonDown(pauseButtonName)) return;
    if (_paused)
        Resume();
    else
        Pause();
}

void RacePause::OnDestroy() {
    // A scene left while paused must not leave the next one standing still.
    if (_paused) engine().time().paused = false;
}

bool RacePause::canPause() const {
    // Only a race that is set up (a profile was live) and whose results are not up.
    return _race && _race->testMode() && !(_race->EndGamePanel && _race->EndGamePanel->activeSelf());
}

void RacePause::Pause() {
    if (_paused || !canPause()) return;
    _paused = true;
    engine().time().paused = true;
    if (PausePanel) PausePanel->SetActive(true);
    if (auto* sounds = engine().FindObjectOfType<SoundManager>()) _music = sounds->backgroundMusic();
    if (_music) {
        _musicVolume = _music->volume;
        _music->volume *= MusicDuck;
    }
}

void RacePause::Resume() {
    if (!_paused) return;
    _paused = false;
    engine().time().paused = false;
    if (PausePanel) PausePanel->SetActive(false);
    if (_music) _music->volume = _musicVolume;
    _music = nullptr;
}

void RacePause::Restart() {
    if (!_paused) return;
    Resume();
    engine().scenes().LoadScene(engine().scenes().activeSceneName());
}

void RacePause::Quit() {
    if (!_paused || !_race) return;
    Resume();
    // Before the results the race index is unchanged: the championship menu offers this race again.
    _race->ReturnToMenu();
}

}  // namespace dirtline
