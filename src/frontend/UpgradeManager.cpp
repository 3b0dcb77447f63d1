/*
 * Runs the upgrade shop, where six categories are sold stage by stage for the profile's cash. For
 * each category, shelf gathers the prices, images, label and profile accessors, so display and
 * purchase share the same code. Start fills the panel; each upgrade operation then goes through
 * buy, which saves the new tuning, cash and stage as one group and refreshes the panel. Reads made
 * for display run inside readOrClose: the first one that fails sets _closedBecause, and from then
 * on buy refuses to sell. GrantStages raises stages on a given profile without charging for them.
 */
#include "frontend/UpgradeManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "frontend/MenuSupport.h"
#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "profile/SaveGroup.h"
#include "profile/SaveJournal.h"

namespace dirtline {

using menu::profile;
using menu::required;

namespace {

// The steps are the profile's: each purchase adds one of them to the stored value, so the float
// values are the results of repeated single-precision additions. Boost time is the gauge's refill
// time and off-road the divisor of the gas pedal off the road, so their upgrades take away: ten
// stages refill the gauge in 49 s instead of 64 and leave almost no off-road penalty (about 1.0).
constexpr int engineStep = 15;
constexpr float gripStep = 0.35f;
constexpr float boostTimeStep = -1.5f;
constexpr int handlingStep = 140;
constexpr float offRoadStep = -0.15f;
constexpr int suspensionStep = 160;
constexpr int smallSuspensionStep = 100;

constexpr float boughtAlpha = 0.5f;
// Used for a grip stage at the moment it is bought; PopulateUpgradesImages gives stages already
// owned boughtAlpha in every category.
constexpr float boughtGripAlpha = 0.55f;

std::string dollars(int amount) { return "$ " + std::to_string(amount); }

}  // namespace

// Several of these names appear again as text in shelf, where price, image and showPrice use them
// to name the scene field at fault, so rename them in both places.
void UpgradeManager::fields(FieldVisitor& v) {
    v("engineUpgradeValues", engineUpgradeValues);
    v("engineUpgradeImg", engineUpgradeImg);
    v("gripUpgradeValues", gripUpgradeValues);
    v("gripUpgradeImg", gripUpgradeImg);
    v("boostUpgradeValues", boostUpgradeValues);
    v("boostUpgradeImg", boostUpgradeImg);
    v("handlingUpgradeValues", handlingUpgradeValues);
    v("handlingUpgradeImg", handlingUpgradeImg);
    v("offroadUpgradeValues", offroadUpgradeValues);
    v("offroadUpgradeImg", offroadUpgradeImg);
    v("suspensionUpgradeValues", suspensionUpgradeValues);
    v("suspensionUpgradeImg", suspensionUpgradeImg);
    v("engineMoneyTxt", engineMoneyTxt);
    v("gripMoneyTxt", gripMoneyTxt);
    v("offroadMoneyTxt", offroadMoneyTxt);
    v("boosterMoneyTxt", boosterMoneyTxt);
    v("handlingMoneyTxt", handlingMoneyTxt);
    v("suspensionMoneyTxt", suspensionMoneyTxt);
    v("moneyTxt", moneyTxt);
    v("countTexts", countTexts);
    v("buyButtons", buyButtons);
    v("noCashTxt", noCashTxt);
}

void UpgradeManager::operations(OperationTable& ops) {
    ops.add("UpgradeEngine", this, &UpgradeManager::UpgradeEngine);
    ops.add("UpgradeGrip", this, &UpgradeManager::UpgradeGrip);
    ops.add("UpgradeBoostTime", this, &UpgradeManager::UpgradeBoostTime);
    ops.add("UpgradeHandling", this, &UpgradeManager::UpgradeHandling);
    ops.add("OffRoad", this, &UpgradeManager::OffRoad);
    ops.add("UpgradeSuspension", this, &UpgradeManager::UpgradeSuspension);
    ops.add("Suspension", this, &UpgradeManager::Suspension);
}

// The first text is the stem of the scene field names, so "boost" leads to boostUpgradeValues; the
// later short one, such as "BoostTime", is the store key that PopulateUpgradesImages looks for.
// The last number is the category's position in countTexts, buyButtons and _buyColors, so the
// scene must list its texts and buttons in that order.
UpgradeManager::Shelf UpgradeManager::shelf(Category category) {
    switch (category) {
        case Category::Engine:
            return {"engine", engineUpgradeValues, engineUpgradeImg, engineMoneyTxt, "engineMoneyTxt", "Engine",
                    boughtAlpha, &PlayerStats::EngineUpgradeCount, &PlayerStats::SetEngineUpgradeCount, 0};
        case Category::Grip:
            return {"grip", gripUpgradeValues, gripUpgradeImg, gripMoneyTxt, "gripMoneyTxt", "Grip", boughtGripAlpha,
                    &PlayerStats::GripUpgradeCount, &PlayerStats::SetGripUpgradeCount, 1};
        case Category::BoostTime:
            return {"boost", boostUpgradeValues, boostUpgradeImg, boosterMoneyTxt, "boosterMoneyTxt", "BoostTime",
                    boughtAlpha, &PlayerStats::BoostTimeUpgradeCount, &PlayerStats::SetBoostTimeUpgradeCount, 2};
        case Category::Handling:
            return {"handling", handlingUpgradeValues, handlingUpgradeImg, handlingMoneyTxt, "handlingMoneyTxt",
                    "Handling", boughtAlpha, &PlayerStats::HandlingUpgradeCount, &PlayerStats::SetHandlingUpgradeCount, 3};
        case Category::OffRoad:
            return {"offroad", offroadUpgradeValues, offroadUpgradeImg, offroadMoneyTxt, "offroadMoneyTxt", "OffRoad",
                    boughtAlpha, &PlayerStats::OffRoadUpgradeCount, &PlayerStats::SetOffRoadUpgradeCount, 4};
        case Category::Suspension:
            return {"suspension", suspensionUpgradeValues, suspensionUpgradeImg, suspensionMoneyTxt,
                    "suspensionMoneyTxt", "Suspension", boughtAlpha, &PlayerStats::SuspensionUpgradeCount,
                    &PlayerStats::SetSuspensionUpgradeCount, 5};
    }
    // Reached only by a value outside the enum, as each named category returns above.
    throw std::logic_error("UpgradeManager: unknown category");
}

// A negative stored count reads as 0. There is no upper cap here, so callers limit the count to
// stages themselves before using it as an index.
int UpgradeManager::stageCount(const Shelf& s) { return std::max(0, (profile().*s.count)()); }

// Stages count from 0, so the number of stages bought is also the index of the next price: with 3
// bought, prices[3] is the fourth stage's. A list that is too short throws a runtime_error naming
// the scene field.
int UpgradeManager::price(const Shelf& s, int stage) {
    if (stage < 0 || stage >= static_cast<int>(s.prices.size()))
        throw std::runtime_error(std::string("the scene gives '") + s.name + "UpgradeValues' " +
                                 std::to_string(s.prices.size()) + " prices; the shop needs " + std::to_string(stages));
    return s.prices[static_cast<std::size_t>(stage)];
}

// Stricter than the loop in showProgress, which passes over missing images. The entry's full name,
// such as gripUpgradeImg[3], goes to required along with the pointer.
Image& UpgradeManager::image(const Shelf& s, int stage) {
    if (stage < 0 || stage >= static_cast<int>(s.images.size()))
        throw std::runtime_error(std::string("the scene gives '") + s.name + "UpgradeImg' " +
                                 std::to_string(s.images.size()) + " images; the shop needs " + std::to_string(stages));
    return required(s.images[static_cast<std::size_t>(stage)],
                    std::string(s.name) + "UpgradeImg[" + std::to_string(stage) + "]");
}

void UpgradeManager::showPrice(const Shelf& s, int stage) {
    required(s.label, s.labelField).text = dollars(price(s, stage));
}

void UpgradeManager::showCash() { required(moneyTxt, "moneyTxt").text = dollars(profile().Cash()); }

void UpgradeManager::Start() {
    // Keeps the scene's colours before anything is dimmed. showProgress works from these and not
    // from the current colour, so repeated refreshes do not darken a button further. A missing
    // button still adds an entry, which keeps the indexes in step with buyButtons.
    for (Image* button : buyButtons) _buyColors.push_back(button ? button->color : Color(1.0f));
    if (noCashTxt) noCashTxt->gameObject().SetActive(false);
    readOrClose([&] { showCash(); });
    // Each category is read on its own, so one failed read does not stop the other labels from
    // being filled.
    for (Category c : {Category::Engine, Category::Grip, Category::OffRoad, Category::BoostTime, Category::Handling,
                       Category::Suspension})
        readOrClose([&] {
            Shelf s = shelf(c);
            // With every stage bought the count would be one past the last price, so the label
            // stays on the last stage's price.
            showPrice(s, std::min(stageCount(s), stages - 1));
        });
    readOrClose([&] { PopulateUpgradesImages(); });
    showProgress();
}

void UpgradeManager::Update() {
    // A negative _noCashUntil means that no notice is waiting to be hidden. An infinite one is
    // never reached, which keeps the closed notice on screen.
    if (noCashTxt && _noCashUntil >= 0.0 && engine().time().time >= _noCashUntil) {
        noCashTxt->gameObject().SetActive(false);
        _noCashUntil = -1.0;
    }
}

// Runs a read of the profile and turns a SaveStoreError into a closed shop instead of letting it
// escape; other exceptions, such as a short price list, pass through. Values the read was to set
// may be left unset, so a caller that depends on them must check _closedBecause afterwards.
template <class Read>
void UpgradeManager::readOrClose(Read read) {
    try {
        read();
    } catch (const SaveStoreError& e) {
        // Only the first failure is logged and shown; later ones usually follow from it and would
        // replace the reason.
        if (!_closedBecause.empty()) return;
        _closedBecause = e.what();
        Log::error("UpgradeManager: the profile could not be read, so the shop sells nothing until it is opened "
                   "again: " + _closedBecause);
        showNotice(closedText(), std::numeric_limits<double>::infinity());
    }
}

// Keeps only what follows the last colon and space: "profile: read failed: disk error" becomes
// "disk error". A reason without that separator is shown whole.
std::string UpgradeManager::closedText() const {
    std::string_view reason = _closedBecause;
    if (std::size_t at = reason.rfind(": "); at != std::string_view::npos) reason.remove_prefix(at + 2);
    return "Shop closed: the profile could not be read (" + std::string(reason) + ")";
}

// Redraws the check marks, the counts and the buy buttons from the profile, and is called after
// Start's reads and after each purchase, made or refused. If the cash cannot be read it stays 0,
// but the shop is then closed and every button dimmed anyway.
void UpgradeManager::showProgress() {
    int cash = 0;
    readOrClose([&] { cash = profile().Cash(); });
    for (Category c : {Category::Engine, Category::Grip, Category::BoostTime, Category::Handling, Category::OffRoad,
                       Category::Suspension})
        readOrClose([&] {
            Shelf s = shelf(c);
            const int n = std::min(stageCount(s), stages);
            for (int stage = 0; stage < n && stage < static_cast<int>(s.images.size()); ++stage)
                if (Image* i = s.images[static_cast<std::size_t>(stage)]) i->sprite = checkedStageSprite;
            if (s.index < countTexts.size() && countTexts[s.index])
                countTexts[s.index]->text = std::to_string(n) + "/" + std::to_string(stages);
            if (s.index < buyButtons.size() && buyButtons[s.index]) {
                // The order of the tests matters: price throws for an index equal to stages, so n
                // < stages has to come first. Cash equal to the price is enough.
                const bool canBuy = _closedBecause.empty() && n < stages && cash >= price(s, n);
                // This index relies on Start having filled _buyColors with one entry per button.
                const Color scene = _buyColors[s.index];
                buyButtons[s.index]->color = canBuy ? scene : Color(glm::vec3(scene) * dimmedBrightness, scene.a);
            }
        });
    // A read that failed after the buttons above were lit dims them all.
    if (!_closedBecause.empty())
        for (std::size_t i = 0; i < buyButtons.size() && i < _buyColors.size(); ++i)
            if (buyButtons[i])
                buyButtons[i]->color = Color(glm::vec3(_buyColors[i]) * dimmedBrightness, _buyColors[i].a);
}

// A new notice replaces the text and the deadline of the one before. Adding infinity to the
// current time stays infinity, so such a notice has no end.
void UpgradeManager::showNotice(const std::string& text, double seconds) {
    if (!noCashTxt) return;
    noCashTxt->text = text;
    noCashTxt->gameObject().SetActive(true);
    _noCashUntil = engine().time().time + seconds;
}

void UpgradeManager::PopulateUpgradesImages() {
    SaveStore store = profile().store();
    for (Category c : {Category::Engine, Category::Grip, Category::BoostTime, Category::Handling, Category::OffRoad,
                       Category::Suspension}) {
        Shelf s = shelf(c);
        // A category whose tuning value was never stored is passed over, and its images keep the
        // scene's look.
        if (!store.Exists(s.tuningKey)) continue;
        const int bought = std::min(stageCount(s), stages);
        // With 3 stages bought, images 0 to 2 are faded and the rest are left alone.
        for (int stage = 0; stage < bought; ++stage) ChangeImgColor(&image(s, stage));
    }
}

void UpgradeManager::ChangeImgColor(Image* image) { required(image, "image").color.a = boughtAlpha; }

// Sells the next stage of a category. The checks run first and change nothing: shop open, profile
// readable, a stage left, enough cash. Then raise, which adds the category's step to the tuning
// value, runs inside the save group together with the payment and the new count.
template <class Raise>
void UpgradeManager::buy(Category category, Raise raise) {
    if (!_closedBecause.empty()) {
        showNotice(closedText(), std::numeric_limits<double>::infinity());
        return;
    }
    PlayerStats& stats = profile();
    Shelf s = shelf(category);
    int n = 0;
    int cash = 0;
    readOrClose([&] {
        n = stageCount(s);
        cash = stats.Cash();
    });
    // The read above swallows its own failure and may leave n and cash at 0, so neither can be
    // used until this check has passed.
    if (!_closedBecause.empty()) {
        showProgress();
        return;
    }
    // Everything is bought; the press does nothing. A stored count above stages ends here too.
    if (n > stages - 1) return;
    // Looked up before the save group opens, so a scene with too few prices throws without
    // touching the profile.
    const int cost = price(s, n);
    if (cash < cost) {
        showNotice(noCashText, noCashSeconds);
        return;
    }
    // Tuning, price and stage reach the disk together or not at all: never an upgrade unpaid. A
    // purchase the disk refuses is not made at all, so a restart cannot take back what the shop
    // showed; the group ends before the panel reads the profile again.
    try {
        // With 500 in cash, a price of 200 and 2 stages owned, the group holds the raised tuning
        // value, 300 in cash and a count of 3.
        SaveGroup purchase(stats.store());
        raise(stats);
        stats.SetCash(cash - cost);
        (stats.*s.setCount)(n + 1);
        purchase.commitOrUndo();
    } catch (const SaveStoreError& e) {
        Log::error(std::string("UpgradeManager: the purchase could not be saved and is not made: ") + e.what());
        showNotice(menu::notSavedText(e), notSavedSeconds);
        readOrClose([&] { showCash(); });
        showProgress();
        return;
    }
    // In the journal but not in every key file (an immutable file): bought, and whole on disk
    // from the next start on.
    if (SaveJournal* journal = stats.store().journal(); journal && !journal->lastFailure().empty()) {
        std::string_view reason = journal->lastFailure();
        if (std::size_t at = reason.rfind(": "); at != std::string_view::npos) reason.remove_prefix(at + 2);
        showNotice("Bought; saved in full at the next start (" + std::string(reason) + ")", notSavedSeconds);
    }
    // n is still the count from before the purchase, which makes it the index of the stage just
    // bought.
    image(s, n).color.a = s.purchaseAlpha;
    // The next price has index n + 1; after the last stage there is none, so the label keeps the
    // price just paid.
    if (n + 1 != stages) readOrClose([&] { showPrice(s, n + 1); });
    readOrClose([&] { showCash(); });
    showProgress();
}

// Brings a category up to count stages and never lowers it: with 2 owned and a count of 5, the
// loop runs for n = 2, 3 and 4 and adds three steps. A count above stages is capped. Adding one
// step at a time, not a multiple at once, gives the same float results as separate purchases.
void UpgradeManager::GrantStages(PlayerStats& stats, int category, int count) {
    using Raise = void (*)(PlayerStats&);
    // The three tables run in parallel: an index must mean the same category in each of them, and
    // the order is that of the index in shelf. A new category needs an entry in all three and a
    // higher bound in the check below.
    static constexpr Raise raises[] = {
        [](PlayerStats& p) { p.SetEngine(p.Engine() + engineStep); },
        [](PlayerStats& p) { p.SetGrip(p.Grip() + gripStep); },
        [](PlayerStats& p) { p.SetBoostTime(p.BoostTime() + boostTimeStep); },
        [](PlayerStats& p) { p.SetHandling(p.Handling() + handlingStep); },
        [](PlayerStats& p) { p.SetOffRoad(p.OffRoad() + offRoadStep); },
        [](PlayerStats& p) { p.SetSuspension(p.Suspension() + suspensionStep); }};
    using Count = int (PlayerStats::*)() const;
    using SetCount = void (PlayerStats::*)(int);
    static constexpr Count counts[] = {&PlayerStats::EngineUpgradeCount,   &PlayerStats::GripUpgradeCount,
                                       &PlayerStats::BoostTimeUpgradeCount, &PlayerStats::HandlingUpgradeCount,
                                       &PlayerStats::OffRoadUpgradeCount,  &PlayerStats::SuspensionUpgradeCount};
    static constexpr SetCount setCounts[] = {
        &PlayerStats::SetEngineUpgradeCount,   &PlayerStats::SetGripUpgradeCount,    &PlayerStats::SetBoostTimeUpgradeCount,
        &PlayerStats::SetHandlingUpgradeCount, &PlayerStats::SetOffRoadUpgradeCount, &PlayerStats::SetSuspensionUpgradeCount};
    if (category < 0 || category >= 6) throw std::out_of_range("UpgradeManager: no shop category " + std::to_string(category));
    const auto c = static_cast<std::size_t>(category);
    // One group for the whole grant, so the tuning value and the count that vouches for it are
    // saved together.
    SaveGroup grant(stats.store());
    for (int n = (stats.*counts[c])(); n < std::min(count, stages); ++n) {
        raises[c](stats);
        (stats.*setCounts[c])(n + 1);
    }
    grant.commit();
}

// The operations from here on differ only in category and step. GrantStages has its own copy of
// these additions, so a changed formula has to be changed there as well.
void UpgradeManager::UpgradeEngine() {
    buy(Category::Engine, [](PlayerStats& p) { p.SetEngine(p.Engine() + engineStep); });
}
void UpgradeManager::UpgradeGrip() {
    buy(Category::Grip, [](PlayerStats& p) { p.SetGrip(p.Grip() + gripStep); });
}
// The step is negative, so adding it shortens the refill time.
void UpgradeManager::UpgradeBoostTime() {
    buy(Category::BoostTime, [](PlayerStats& p) { p.SetBoostTime(p.BoostTime() + boostTimeStep); });
}
void UpgradeManager::UpgradeHandling() {
    buy(Category::Handling, [](PlayerStats& p) { p.SetHandling(p.Handling() + handlingStep); });
}
void UpgradeManager::OffRoad() {
    buy(Category::OffRoad, [](PlayerStats& p) { p.SetOffRoad(p.OffRoad() + offRoadStep); });
}
void UpgradeManager::UpgradeSuspension() {
    buy(Category::Suspension, [](PlayerStats& p) { p.SetSuspension(p.Suspension() + suspensionStep); });
}
// Sells from the same shelf as UpgradeSuspension, with the same prices, images and stage count,
// but adds 100 instead of 160. The stored count does not tell which of the two steps a stage
// added.
void UpgradeManager::Suspension() {
    buy(Category::Suspension, [](PlayerStats& p) { p.SetSuspension(p.Suspension() + smallSuspensionStep); });
}

}  // namespace dirtline
