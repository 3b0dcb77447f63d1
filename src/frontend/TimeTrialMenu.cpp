/*
 * Offers one card per track open to time trials and starts a trial when a card is pressed. The
 * first Open builds the cards from a template and from the best laps and ghosts in the profile;
 * later calls only show the panel again, so a card keeps the times it was made with. Each card
 * gets two grid places, one for landscape and one for portrait, and its button leads through Race
 * to TimeTrial::Begin.
 */
#include "frontend/TimeTrialMenu.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "frontend/TrackPicture.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PortraitLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStats.h"
#include "race/RaceHud.h"
#include "race/TimeTrial.h"

namespace dirtline {

namespace {

// Null both when the card has no such child and when the child has no Text, so a template may
// leave a label out; callers test before they write.
Text* textUnder(GameObject& card, const char* name) {
    Transform* t = card.transform().Find(name);
    return t ? t->gameObject().GetComponent<Text>() : nullptr;
}

// Row by row from the top, the last row centred.
glm::vec2 gridPlace(std::size_t index, std::size_t count, int columns, glm::vec2 spacing) {
    // A column count of zero or less from the scene becomes one, since the next lines divide by
    // it.
    const std::size_t cols = static_cast<std::size_t>(std::max(1, columns));
    // Rounds up, so a part-filled row counts: 7 cards in 4 columns give (7 + 3) / 4 = 2 rows.
    const std::size_t rows = (count + cols - 1) / cols;
    const std::size_t row = index / cols, col = index % cols;
    // Seven cards in 4 columns leave 7 - 4 = 3 for the second row, which then stand at -1, 0 and 1
    // times the spacing.
    const std::size_t inRow = std::min(cols, count - row * cols);
    const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2.0f) * spacing.x;
    const float y = (static_cast<float>(rows - 1) / 2.0f - static_cast<float>(row)) * spacing.y;
    return {x, y};
}

}  // namespace

void TimeTrialMenu::fields(FieldVisitor& v) {
    v("panel", panel);
    v("cards", cards);
    v("cardTemplate", cardTemplate);
    v("columns", columns);
    v("portraitColumns", portraitColumns);
    v("cardSpacing", cardSpacing);
}

void TimeTrialMenu::operations(OperationTable& ops) {
    ops.add("Open", this, &TimeTrialMenu::Open);
    ops.add("Close", this, &TimeTrialMenu::Close);
    ops.add("Race", this, &TimeTrialMenu::Race);
}

void TimeTrialMenu::Open() {
    if (!panel) throw std::runtime_error("TimeTrialMenu: the scene did not set 'panel'");
    // Comes before the panel is shown, so an exception while making the cards leaves the panel as
    // it was.
    if (!_made) makeCards();
    panel->SetActive(true);
}

void TimeTrialMenu::Close() {
    if (panel) panel->SetActive(false);
}

void TimeTrialMenu::Race(const std::string& track) { TimeTrial::Begin(engine(), track); }

// The two parts are independent: a track without a best lap can still show its ghost's time.
std::string TimeTrialMenu::CardTimes(std::optional<float> bestLap, std::optional<float> ghostSeconds) {
    std::string text = bestLap ? "BEST LAP " + RaceHud::FormatTime(*bestLap) : "NO LAP YET";
    if (ghostSeconds) text += "   GHOST " + RaceHud::FormatTime(*ghostSeconds);
    return text;
}

// The profile, the parent and the template are checked before the first card is made.
void TimeTrialMenu::makeCards() {
    if (!PlayerStats::Instance) throw std::runtime_error("TimeTrialMenu: there is no player profile");
    if (!cards) throw std::runtime_error("TimeTrialMenu: the scene did not set 'cards'");
    GameObject* model = engine().resources().Load(cardTemplate);
    if (!model) throw std::runtime_error("TimeTrialMenu: no card template '" + cardTemplate + "'");
    const PlayerStats& stats = *PlayerStats::Instance;
    const std::vector<std::string> tracks = TimeTrial::OpenTracks(stats);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::string& track = tracks[i];
        GameObject& card = engine().Instantiate(*model);
        card.transform().SetParent(cards, false);
        card.setName(track);
        if (auto* rect = card.GetComponent<RectTransform>())
            rect->anchoredPosition = gridPlace(i, tracks.size(), columns, cardSpacing);
        // A template without a PortraitLayout gets one here, so every card has a portrait place as
        // well.
        auto* portrait = card.GetComponent<PortraitLayout>();
        if (!portrait) portrait = card.AddComponent<PortraitLayout>();
        portrait->anchoredPosition = gridPlace(i, tracks.size(), portraitColumns, cardSpacing);
        // Sprite names use the track's name in lower case: a track called Dunes asks for
        // tracks/dunes. The unsigned char matters, because tolower is undefined for negative
        // values.
        std::string file = track;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (auto* image = card.GetComponent<Image>()) image->sprite = std::string(TrackPicture::spritePrefix) + file;
        if (Text* name = textUnder(card, "Name")) {
            name->text = track;
            std::transform(name->text.begin(), name->text.end(), name->text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        }
        const std::optional<Ghost> ghost = TimeTrial::StoredGhost(stats, track);
        if (Text* times = textUnder(card, "Times"))
            times->text = CardTimes(stats.BestLap(track), ghost ? std::optional(ghost->totalSeconds()) : std::nullopt);
        // The track is captured by value, since the list it comes from ends with this method while
        // the button's listener lives on.
        if (auto* button = card.GetComponent<Button>()) button->onClick.AddListener([this, track] { Race(track); });
    }
    _made = true;
}

}  // namespace dirtline
