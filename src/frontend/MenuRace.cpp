/*
 * Sets up a championship's race menu in two steps: Awake copies titles and tracks from the
 * championship table into the scene, then Start reads the profile's race index and positions the
 * strip, play button, locks, arrows and standings by it. The race reached, raceCounter(), and the
 * picture being browsed, currentRaceCount, start equal, and only the arrows move them apart.
 * Browsing therefore changes the view and leaves the active play button alone. References that
 * must exist go through required(), which throws with the field's name; optional ones are tested
 * for null.
 */
#include "frontend/MenuRace.h"

#include <algorithm>
#include <stdexcept>

#include "frontend/MenuSupport.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/Championships.h"
#include "race/RaceResults.h"

namespace dirtline {

using menu::profile;
using menu::required;

void MenuRace::fields(FieldVisitor& v) {
    v("currentRaceCount", currentRaceCount);
    v("minRaceCountRookie", minRaceCountRookie);
    v("maxRaceCountRookie", maxRaceCountRookie);
    v("minRaceCountAmateur", minRaceCountAmateur);
    v("maxRaceCountAmateur", maxRaceCountAmateur);
    v("minRaceCountPro", minRaceCountPro);
    v("maxRaceCountPro", maxRaceCountPro);
    v("trackImgContainer", trackImgContainer);
    v("upgradesCanvas", upgradesCanvas);
    v("standingsCanvas", standingsCanvas);
    v("upgradesBtn", upgradesBtn);
    v("standingsBtn", standingsBtn);
    v("playButtons", playButtons);
    v("pilotNamesTxt", pilotNamesTxt);
    v("pilotScoresTxt", pilotScoresTxt);
    v("lockImages", lockImages);
    v("leftArrow", leftArrow);
    v("rightArrow", rightArrow);
    v("title", title);
    v("championship", championship);
}

// The name "LoadTrack" is also matched as text in Awake and in RacePicture::TrackSceneOf, so all
// three places must change together.
void MenuRace::operations(OperationTable& ops) {
    ops.add("LeftBtn", this, &MenuRace::LeftBtn);
    ops.add("RightBtn", this, &MenuRace::RightBtn);
    ops.add("LoadTrack", this, &MenuRace::LoadTrack);
    ops.add("UpgradesBtn", this, &MenuRace::UpgradesBtn);
    ops.add("StandingsBtn", this, &MenuRace::StandingsBtn);
}

int MenuRace::raceCounter() const { return RaceResults::RaceIndex(profile()); }

int MenuRace::minRaceCount() const {
    switch (profile().championshipType) {
        case PlayerStats::ChampionshipType::Rookie: return minRaceCountRookie;
        case PlayerStats::ChampionshipType::Amateur: return minRaceCountAmateur;
        case PlayerStats::ChampionshipType::Professional: return minRaceCountPro;
    }
    return 0;
}

int MenuRace::maxRaceCount() const {
    switch (profile().championshipType) {
        case PlayerStats::ChampionshipType::Rookie: return maxRaceCountRookie;
        case PlayerStats::ChampionshipType::Amateur: return maxRaceCountAmateur;
        case PlayerStats::ChampionshipType::Professional: return maxRaceCountPro;
    }
    // Reached only when championshipType is none of the three cases. With the matching 0 from
    // minRaceCount, the browse range is then the first race alone.
    return 0;
}

TweenSystem& MenuRace::tweens() const { return engine().requireSystem<TweenSystem>("tween system"); }

// The target x is absolute, so callers work out the full position themselves. During the slide
// anchoredPosition holds passing values, which are no base for another step.
void MenuRace::slideTo(float x) {
    tweens().MoveAnchored(required(trackImgContainer, "trackImgContainer"), {x, stripY}, slideSeconds, Ease::InOutBack);
}

// Gives null when the table has no match. Only the title and the tracks follow this lookup; race
// index, browse range and standings come from the profile's championshipType.
const Championships::Championship* MenuRace::shownChampionship() const {
    const Championships& table = Championships::shipped();
    return championship.empty() ? table.find(profile().championshipType) : table.findByName(championship);
}

void MenuRace::Awake() {
    // Before any Start: each race card reads its track from its play button when it starts.
    const Championships::Championship* shown = shownChampionship();
    if (!shown) {
        Log::error("MenuRace: the championship table has no championship \"" + championship +
                   "\" (field 'championship'); the menu's races stay empty");
        return;
    }
    if (title) title->text = shown->title;
    // Stops at the shorter list: buttons beyond the table's tracks keep the argument the scene
    // gave them, and tracks beyond the buttons are ignored.
    for (std::size_t i = 0; i < playButtons.size() && i < shown->tracks.size(); ++i) {
        if (!playButtons[i]) continue;
        for (PersistentCall& call : playButtons[i]->onClick.persistentCalls)
            if (call.operation == "LoadTrack") call.stringArgument = shown->tracks[i];
    }
}

void MenuRace::Start() {
    const int n = raceCounter();
    // With the default range of 0 to 6, an index of 7 means that no race is left.
    if (n > maxRaceCount()) {
        engine().scenes().LoadScene(trophyRoomScene);
        return;
    }
    // Must be set before ShowArrows, which compares it with the browse range.
    currentRaceCount = n;
    // Picture n is centred with the strip at -500 n, wherever the scene left the strip.
    slideTo(-pictureSpacing * static_cast<float>(n));
    ActivateRaceBtn();
    ShowLocks(n);
    ShowArrows();
    // The upgrades tab starts dimmed, while both panels keep the alpha the scene gave them until a
    // tab is pressed.
    ChangeImgColor(imageOf(upgradesBtn, "upgradesBtn"), 0.4f);
    FillStandings();
}

// With nextRace 2, pictures 0 to 2 are open and 3 onwards wear a padlock. The index is cast to int
// to keep the comparison signed: a negative nextRace locks every picture instead of turning into a
// huge unsigned number.
void MenuRace::ShowLocks(int nextRace) {
    for (std::size_t i = 0; i < lockImages.size(); ++i)
        if (lockImages[i]) lockImages[i]->SetActive(static_cast<int>(i) > nextRace);
}

void MenuRace::ShowArrows() {
    if (leftArrow) leftArrow->SetActive(currentRaceCount > minRaceCount());
    if (rightArrow) rightArrow->SetActive(currentRaceCount < maxRaceCount());
}

// Only switches a button on, so the other play buttons stay as the scene left them. An index
// outside the list is logged and skipped, but a null entry inside it throws.
void MenuRace::ActivateRaceBtn() {
    const int n = raceCounter();
    if (n < 0 || n >= static_cast<int>(playButtons.size())) {
        Log::warning("MenuRace: no play button for race index " + std::to_string(n) + " (the scene has " +
                     std::to_string(playButtons.size()) + ")");
        return;
    }
    required(playButtons[static_cast<std::size_t>(n)], "playButtons[" + std::to_string(n) + "]").gameObject().SetActive(true);
}

// With fewer drivers than rows, the remaining rows keep the text from the scene: five drivers in
// an eight-row table leave the last three untouched.
void MenuRace::FillStandings() {
    const std::vector<StandingsMap::Entry> ranked =
        menu::ranked(RaceResults::OverallStandings(menu::standings(), profile().championshipType));
    // More drivers than rows: the table shows the leaders.
    const std::size_t rows = std::min({ranked.size(), pilotNamesTxt.size(), pilotScoresTxt.size()});
    for (std::size_t i = 0; i < rows; ++i) {
        required(pilotNamesTxt[i], "pilotNamesTxt[" + std::to_string(i) + "]").text = ranked[i].first;
        required(pilotScoresTxt[i], "pilotScoresTxt[" + std::to_string(i) + "]").text = std::to_string(ranked[i].second);
    }
}

// The new target is one spacing from the strip's present position, so a press during a slide is
// refused; it would start from a halfway x and leave the strip between two pictures. From race 3
// at -1500 the strip goes to -1000 and the count to 2.
void MenuRace::LeftBtn() {
    if (tweens().IsTweening() || currentRaceCount <= minRaceCount()) return;
    slideTo(required(trackImgContainer, "trackImgContainer").anchoredPosition.x + pictureSpacing);
    --currentRaceCount;
    ShowArrows();
}

// Mirror of LeftBtn: from race 2 at -1000 the strip goes to -1500 and the count to 3.
void MenuRace::RightBtn() {
    if (currentRaceCount >= maxRaceCount() || tweens().IsTweening()) return;
    slideTo(required(trackImgContainer, "trackImgContainer").anchoredPosition.x - pictureSpacing);
    ++currentRaceCount;
    ShowArrows();
}

void MenuRace::LoadTrack(const std::string& trackName) { engine().scenes().LoadScene(trackName); }

// Both panels stay active and only their alpha changes; TabPanel derives from that alpha which of
// them takes clicks.
void MenuRace::UpgradesBtn() {
    required(upgradesCanvas, "upgradesCanvas").alpha = 1.0f;
    required(standingsCanvas, "standingsCanvas").alpha = 0.0f;
    ChangeImgColor(imageOf(standingsBtn, "standingsBtn"), 0.2f);
    ChangeImgColor(imageOf(upgradesBtn, "upgradesBtn"), 1.0f);
}

void MenuRace::StandingsBtn() {
    required(upgradesCanvas, "upgradesCanvas").alpha = 0.0f;
    required(standingsCanvas, "standingsCanvas").alpha = 1.0f;
    ChangeImgColor(imageOf(upgradesBtn, "upgradesBtn"), 0.2f);
    ChangeImgColor(imageOf(standingsBtn, "standingsBtn"), 1.0f);
}

void MenuRace::ChangeImgColor(Image* img, float alpha) { required(img, "image").color.a = alpha; }

// The Image is looked up on the button's own game object, not on its children.
Image* MenuRace::imageOf(Button* button, const char* field) {
    Image* image = required(button, field).gameObject().GetComponent<Image>();
    if (!image) throw std::runtime_error(std::string("'") + field + "' has no Image");
    return image;
}

}  // namespace dirtline
