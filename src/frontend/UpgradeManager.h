#pragma once
// The upgrade shop panel of the championship menus: six categories of ten stages bought one
// after the other. A stage costs its price from the scene's price table and raises one tuning
// value of the profile by a fixed step; the race set-up and the boost button read those values,
// so a purchase shows in the next race. A bought stage's image is drawn half transparent, each
// category's label shows the price of its next stage, and the money label the player's cash.
// The shop keeps nothing itself: counts, values and cash live in the profile.
//
// So that the panel reads at a glance, a bought stage also shows a check mark, each category can
// show its count ("3/10"), a buy button is dimmed while its stage costs more than the cash (or the
// category is complete), and a press the cash cannot pay shows the "Not enough cash" text for a
// moment. These views are optional scene references.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Image;
class PlayerStats;
class Text;

class UpgradeManager : public Behaviour {
    DIRTLINE_COMPONENT(UpgradeManager)
public:
    static constexpr int stages = 10;

    std::vector<int> engineUpgradeValues;
    std::vector<Image*> engineUpgradeImg;
    std::vector<int> gripUpgradeValues;
    std::vector<Image*> gripUpgradeImg;
    std::vector<int> boostUpgradeValues;
    std::vector<Image*> boostUpgradeImg;
    std::vector<int> handlingUpgradeValues;
    std::vector<Image*> handlingUpgradeImg;
    std::vector<int> offroadUpgradeValues;
    std::vector<Image*> offroadUpgradeImg;
    std::vector<int> suspensionUpgradeValues;
    std::vector<Image*> suspensionUpgradeImg;
    Text* engineMoneyTxt = nullptr;
    Text* gripMoneyTxt = nullptr;
    Text* offroadMoneyTxt = nullptr;
    Text* boosterMoneyTxt = nullptr;
    Text* handlingMoneyTxt = nullptr;
    Text* suspensionMoneyTxt = nullptr;
    Text* moneyTxt = nullptr;
    // In the order of the price tables: engine, grip, boost time, handling, off-road, suspension.
    std::vector<Text*> countTexts;
    std::vector<Image*> buyButtons;
    Text* noCashTxt = nullptr;

    static constexpr const char* checkedStageSprite = "stage-bought";
    static constexpr const char* noCashText = "Not enough cash";
    static constexpr double noCashSeconds = 1.5;
    // A purchase the disk refused says so on the same line ("Not saved: ..."), for longer.
    static constexpr double notSavedSeconds = 5.0;
    static constexpr float dimmedBrightness = 0.45f;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Start() override;
    void Update() override;

    void UpgradeEngine();
    void UpgradeGrip();
    void UpgradeBoostTime();
    void UpgradeHandling();
    void OffRoad();
    // The two suspension purchases differ only in their step; the scene picks one.
    void UpgradeSuspension();
    void Suspension();

    static void ChangeImgColor(Image* image);

    // Raises the profile to `count` stages of a category (0 to 5, in the order of the price
    // tables) as if they were bought, without cash, in one save group: for headless runs that race
    // an upgraded car. Stages already bought stay; suspension takes the big step.
    static void GrantStages(PlayerStats& stats, int category, int count);

private:
    enum class Category { Engine, Grip, BoostTime, Handling, OffRoad, Suspension };
    struct Shelf {
        const char* name;
        std::vector<int>& prices;
        std::vector<Image*>& images;
        Text* label;
        const char* labelField;
        const char* tuningKey;
        float purchaseAlpha;
        int (PlayerStats::*count)() const;
        void (PlayerStats::*setCount)(int);
        std::size_t index;  // in countTexts and buyButtons
    };

    Shelf shelf(Category category);
    // The stored stage count; a count below 0 (a store changed outside the game) reads as 0.
    static int stageCount(const Shelf& s);
    static int price(const Shelf& s, int stage);
    static Image& image(const Shelf& s, int stage);
    static void showPrice(const Shelf& s, int stage);
    void showCash();
    // The purchase common to every category; `raise` adds the category's step to its value.
    template <class Raise>
    void buy(Category category, Raise raise);
    void PopulateUpgradesImages();
    // The check marks, count, and buy button of every category, from the profile.
    void showProgress();
    // Shows `text` on the no-cash line for `seconds`.
    void showNotice(const std::string& text, double seconds);
    // Runs a step that reads the profile. A read the store refuses (an I/O error) closes the shop
    // for this visit: it goes on showing what it could read, sells nothing, and says why.
    template <class Read>
    void readOrClose(Read read);
    std::string closedText() const;

    std::vector<Color> _buyColors;  // as the scene gives them, before dimming
    double _noCashUntil = -1.0;
    std::string _closedBecause;  // the store's error; empty while the shop sells
};

}  // namespace dirtline
