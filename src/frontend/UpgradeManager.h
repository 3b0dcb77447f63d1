#pragma once
// The upgrade shop panel of the championship menus: six categories of ten stages bought one
// after the other. A stage costs its price from the scene's price table and raises one tuning
// value of the profile by a fixed step; the race set-up and the boost button read those values,
// so a purchase shows in the next race. A bought stage's image is drawn half transparent, each
// category's label shows the price of its next stage, and the money label the player's cash.
// The shop keeps nothing itself: counts, values and cash live in the profile.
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

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Start() override;

    void UpgradeEngine();
    void UpgradeGrip();
    void UpgradeBoostTime();
    void UpgradeHandling();
    void OffRoad();
    // The two suspension purchases differ only in their step; the scene picks one.
    void UpgradeSuspension();
    void Suspension();

    static void ChangeImgColor(Image* image);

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
};

}  // namespace dirtline
