#pragma once
// The championship menu: a strip of track pictures, one per race, that slides to the race the
// player has reached and can be browsed with two arrows; the play button of the next race (and
// only that one); the championship's overall standings; and two tabs switching between the
// standings panel and the upgrade shop panel. It works from the profile's championshipType, so
// the three championship scenes share it and differ only in their scene data.
//
// Beyond that, each picture of a race not yet reached wears a padlock, and an arrow that cannot
// browse further (left on the first race, right on the last) is hidden rather than dead.
//
// The races themselves come from the championship table: in its Awake the menu gives each play
// button the track scene of its race and sets the title, for the championship the scene names in
// `championship` (empty: the profile's championship).
//
// A championship whose seven races have all been run (the results were left by closing the game
// rather than by the back button) has no race to offer: the menu goes on to the trophy room.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "race/Championships.h"

namespace dirtline {

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class TweenSystem;

class MenuRace : public Behaviour {
    DIRTLINE_COMPONENT(MenuRace)
public:
    static constexpr const char* trophyRoomScene = "End_Championship";
    // The pictures sit this far apart in the strip; the strip's resting height.
    static constexpr float pictureSpacing = 500.0f;
    static constexpr float stripY = -29.0f;
    static constexpr float slideSeconds = 1.0f;

    int currentRaceCount = 0;
    int minRaceCountRookie = 0;
    int maxRaceCountRookie = 6;
    int minRaceCountAmateur = 0;
    int maxRaceCountAmateur = 6;
    int minRaceCountPro = 0;
    int maxRaceCountPro = 6;
    RectTransform* trackImgContainer = nullptr;
    CanvasGroup* upgradesCanvas = nullptr;
    CanvasGroup* standingsCanvas = nullptr;
    Button* upgradesBtn = nullptr;
    Button* standingsBtn = nullptr;
    std::vector<Button*> playButtons;
    std::vector<Text*> pilotNamesTxt;
    std::vector<Text*> pilotScoresTxt;
    std::vector<GameObject*> lockImages;  // one per race, like playButtons; may be left out
    GameObject* leftArrow = nullptr;
    GameObject* rightArrow = nullptr;
    Text* title = nullptr;
    std::string championship;  // a name from the championship table

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Awake() override;
    void Start() override;

    void LeftBtn();
    void RightBtn();
    void LoadTrack(const std::string& trackName);
    void UpgradesBtn();
    void StandingsBtn();
    static void ChangeImgColor(Image* img, float alpha);

private:
    const Championships::Championship* shownChampionship() const;
    void ActivateRaceBtn();
    void FillStandings();
    void ShowLocks(int nextRace);
    void ShowArrows();
    // The current championship's race counter and browse range.
    int raceCounter() const;
    int minRaceCount() const;
    int maxRaceCount() const;
    TweenSystem& tweens() const;
    void slideTo(float x);
    static Image* imageOf(Button* button, const char* field);
};

}  // namespace dirtline
