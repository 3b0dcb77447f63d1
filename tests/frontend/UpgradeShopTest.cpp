// The upgrade shop of the championship menus, bought through its buy buttons: prices, labels,
// stage images, the tuning values raised and the cash taken, exactly as stored.
#include <cerrno>

#include <gtest/gtest.h>

#include "support/ChampionshipFixture.h"
#include "support/FillingDisk.h"
#include "frontend/UpgradeManager.h"
#include "profile/SaveJournal.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dirtline::test {
namespace {

const std::string shop = "Canvas/ShopPanel/";

// The tests here follow one path: open() gives the profile its cash and shows the shop tab, buy()
// presses the scene's own buttons, and the result is read back from the store, the labels and the
// images. Reading the store proves that a purchase was saved and not merely shown.
class UpgradeShopTest : public ChampionshipFixture {
protected:
    UpgradeShopTest() : ChampionshipFixture("upgrade-shop") {}
    // Opens the Rookie menu with `cash` and the shop tab shown.
    void open(int cash, const std::function<void()>& setUp = {}) {
        // The cash is set before setUp runs, so a test's own setUp has the last word on every
        // stored value, the cash included.
        enterMenu("Menu_Choose_Race_Rookie", [&] {
            PlayerStats::Instance->SetCash(cash);
            if (setUp) setUp();
        });
        click("Canvas/Tabs/UpgradesTab");
    }
    UpgradeManager& manager() { return get<UpgradeManager>("Canvas/ShopPanel"); }
    std::string text(const std::string& path) { return get<Text>(path).text; }
    // Stages count from zero here as the price lists do, while the scene's widgets count from one:
    // stage 0 reads "Stage1" and stage 9 reads "Stage10".
    float stageAlpha(const std::string& category, int stage) {
        return get<Image>(shop + category + "/Stage" + std::to_string(stage + 1)).color.a;
    }
    // Counts presses, not purchases. A press the shop refuses passes silently, so a caller must
    // check the stored count to know what was bought.
    void buy(const std::string& category, int times = 1) {
        for (int i = 0; i < times; ++i) click(shop + category + "/BuyButton");
    }
    static std::string dollars(int amount) { return "$ " + std::to_string(amount); }
    // Cash spent on the first `stages` purchases of a category. The index is unchecked, so
    // `stages` must not exceed the length of the list.
    int total(const std::vector<int>& prices, int stages) {
        int sum = 0;
        for (int i = 0; i < stages; ++i) sum += prices[static_cast<std::size_t>(i)];
        return sum;
    }
};

TEST_F(UpgradeShopTest, AFreshProfileSeesItsCashAndTheFirstPriceOfEveryCategory) {
    open(1000);
    EXPECT_EQ(text("Canvas/Cash"), "$ 1000");
    UpgradeManager& m = manager();
    // The names are the widget names under the shop panel, so each one must match its list
    // exactly: the boost prices belong to "BoostTime". The lists are held by pointer into the
    // manager, which is fine while this menu stays open.
    const std::pair<const char*, const std::vector<int>*> rows[] = {
        {"Engine", &m.engineUpgradeValues},     {"Grip", &m.gripUpgradeValues},     {"BoostTime", &m.boostUpgradeValues},
        {"Handling", &m.handlingUpgradeValues}, {"OffRoad", &m.offroadUpgradeValues}, {"Suspension", &m.suspensionUpgradeValues}};
    for (const auto& [category, prices] : rows) {
        // This must stop the test rather than just record a failure, because front() below is
        // undefined on an empty list.
        ASSERT_EQ(prices->size(), 10u) << category;
        EXPECT_EQ(text(shop + category + "/Price"), dollars(prices->front())) << category;
        for (int stage = 0; stage < 10; ++stage) EXPECT_EQ(stageAlpha(category, stage), 1.0f) << category << stage;
        // Rising prices, the first within a new player's means.
        EXPECT_LE(prices->front(), 1000) << category;
        for (std::size_t i = 1; i < prices->size(); ++i) EXPECT_GT((*prices)[i], (*prices)[i - 1]) << category;
    }
}

TEST_F(UpgradeShopTest, ExactlyThePriceBuysAStageAndOneDollarLessBuysNothing) {
    store().Save(std::int32_t{0}, "Cash");  // the first boot writes the other defaults
    enterMenu("Menu_Choose_Race_Rookie");
    // The menu is entered once just to learn the prices, since the cash under test depends on
    // them. They are kept as plain numbers, so nothing below relies on this first menu's manager.
    const int price = manager().engineUpgradeValues[0];
    const int next = manager().engineUpgradeValues[1];

    // One dollar short: the cash, the tuning value, the stage count and the image must all stay as
    // they were.
    PlayerStats::Instance->SetCash(price - 1);
    enterMenu("Menu_Choose_Race_Rookie");
    click("Canvas/Tabs/UpgradesTab");
    buy("Engine");
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), price - 1);
    EXPECT_EQ(store().Load<std::int32_t>("Engine"), 600);
    EXPECT_EQ(store().Load<std::int32_t>("EngineUpgradeCount"), 0);
    EXPECT_EQ(stageAlpha("Engine", 0), 1.0f);

    // The cash changes while the shop is already open, so the purchase has to go by the current
    // cash and not by an amount remembered from opening.
    PlayerStats::Instance->SetCash(price);
    buy("Engine");
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), 0);
    // One engine stage adds 15: 600 + 15 = 615.
    EXPECT_EQ(store().Load<std::int32_t>("Engine"), 615);
    EXPECT_EQ(store().Load<std::int32_t>("EngineUpgradeCount"), 1);
    // Half opacity marks a bought stage. The next one stays at full opacity, and the price label
    // moves on to the second price.
    EXPECT_EQ(stageAlpha("Engine", 0), 0.5f);
    EXPECT_EQ(stageAlpha("Engine", 1), 1.0f);
    EXPECT_EQ(text(shop + "Engine/Price"), dollars(next));
    EXPECT_EQ(text("Canvas/Cash"), "$ 0");
}

// A purchase the shop showed but the disk refused would be taken back by the next start: it is
// not made at all, and the shop says why.
TEST_F(UpgradeShopTest, APurchaseTheDiskRefusesIsNotMadeAndTheShopSaysSo) {
    FillingDisk disk;
    enterMenu("Menu_Choose_Race_Rookie", [] { PlayerStats::Instance->SetCash(5000); }, disk);
    click("Canvas/Tabs/UpgradesTab");
    const std::vector<int> prices = manager().engineUpgradeValues;
    disk.full = true;
    buy("Engine");
    EXPECT_EQ(PlayerStats::Instance->Cash(), 5000);
    EXPECT_EQ(PlayerStats::Instance->Engine(), 600);
    EXPECT_EQ(PlayerStats::Instance->EngineUpgradeCount(), 0);
    EXPECT_EQ(text("Canvas/Cash"), "$ 5000");
    EXPECT_EQ(text(shop + "Engine/Price"), dollars(prices[0]));
    EXPECT_EQ(stageAlpha("Engine", 0), 1.0f);
    ASSERT_NE(engine->Find(shop + "NoCash"), nullptr);
    EXPECT_EQ(text(shop + "NoCash"), "Not saved: No space left on device");

    // Once the disk takes it, the same press buys the first stage, and only that.
    disk.full = false;
    buy("Engine");
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), 5000 - prices[0]);
    EXPECT_EQ(store().Load<std::int32_t>("Engine"), 615);
    EXPECT_EQ(store().Load<std::int32_t>("EngineUpgradeCount"), 1);
    EXPECT_EQ(stageAlpha("Engine", 0), 0.5f);
    EXPECT_EQ(text(shop + "Engine/Price"), dollars(prices[1]));
    engine.reset();  // before the disk goes
}

// Refuses to replace the file of one key, as an immutable file does.
class ImmutableKey : public FileOps {
public:
    std::string key;
    int rename(const char* from, const char* to) override {
        if (!key.empty() && std::filesystem::path(to).filename() == key) {
            errno = EPERM;
            return -1;
        }
        return FileOps::rename(from, to);
    }
};

// The journal holds the purchase but the cash file refuses it: bought, said so, whole next start.
TEST_F(UpgradeShopTest, APurchaseTheJournalHoldsButAKeyFileRefusesIsBoughtAndFinishedAtTheNextStart) {
    ImmutableKey files;
    enterMenu("Menu_Choose_Race_Rookie", [] { PlayerStats::Instance->SetCash(5000); }, files);
    click("Canvas/Tabs/UpgradesTab");
    const int price = manager().engineUpgradeValues[0];
    files.key = "Cash";
    buy("Engine");
    EXPECT_EQ(PlayerStats::Instance->EngineUpgradeCount(), 1);
    EXPECT_EQ(text(shop + "NoCash"), "Bought; saved in full at the next start (Operation not permitted)");
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), 5000) << "the file kept its bytes";
    engine.reset();
    files.key.clear();
    { SaveJournal repair(saveFolder, FileOps::system()); }
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), 5000 - price);
    EXPECT_EQ(store().Load<std::int32_t>("EngineUpgradeCount"), 1);
}

TEST_F(UpgradeShopTest, TheTenthStageCompletesACategoryAndReopeningShowsItComplete) {
    open(1'000'000);
    // A copy, because the prices are still compared after the menu has been entered again.
    const std::vector<int> prices = manager().engineUpgradeValues;
    // Two presses more than there are stages. Ten buy something, and the last two must neither
    // raise the value nor take cash.
    buy("Engine", 12);
    // Ten steps of 15 on the starting 600 give 750; a twelfth step would have given 780.
    EXPECT_EQ(store().Load<std::int32_t>("Engine"), 750);
    EXPECT_EQ(store().Load<std::int32_t>("EngineUpgradeCount"), 10);
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), 1'000'000 - total(prices, 10));
    EXPECT_EQ(text(shop + "Engine/Price"), dollars(prices[9]));  // the price just paid
    EXPECT_EQ(text("Canvas/Cash"), dollars(1'000'000 - total(prices, 10)));

    enterMenu("Menu_Choose_Race_Rookie");
    EXPECT_EQ(text(shop + "Engine/Price"), dollars(prices[9]));
    for (int stage = 0; stage < 10; ++stage) EXPECT_EQ(stageAlpha("Engine", stage), 0.5f) << stage;
    EXPECT_EQ(stageAlpha("Grip", 0), 1.0f);
}

TEST_F(UpgradeShopTest, FloatValuesAreRepeatedSinglePrecisionAdditions) {
    open(1'000'000);
    buy("Grip", 10);
    buy("OffRoad", 10);
    buy("BoostTime", 10);
    // The starting values, repeated here so that the loop can do the same additions in the same
    // order and in the same type. Working in double, or multiplying the step by ten, could round
    // differently and fail the exact comparisons.
    float grip = 2.65f, offRoad = 2.5f, boost = 64.0f;
    for (int i = 0; i < 10; ++i) {
        grip += 0.35f;
        offRoad += -0.15f;  // both upgrades shorten a time or weaken a penalty
        boost += -1.5f;
    }
    // Bit for bit: not the nearest float to 6.15 or 1.0, but what ten additions give.
    ASSERT_NE(grip, 6.15f);
    ASSERT_NE(offRoad, 1.0f);
    EXPECT_EQ(store().Load<float>("Grip"), grip);
    EXPECT_EQ(store().Load<float>("OffRoad"), offRoad);
    // 64 and 1.5 are exact in binary, so no step rounds and the literal can be used: 64 - 10 * 1.5
    // = 49.
    EXPECT_EQ(store().Load<float>("BoostTime"), 49.0f);
    EXPECT_EQ(boost, 49.0f);
    EXPECT_EQ(store().Load<std::int32_t>("GripUpgradeCount"), 10);
    EXPECT_EQ(store().Load<std::int32_t>("OffRoadUpgradeCount"), 10);
    EXPECT_EQ(store().Load<std::int32_t>("BoostTimeUpgradeCount"), 10);
}

TEST_F(UpgradeShopTest, HandlingAndBothSuspensionStepsRaiseTheirValues) {
    open(1'000'000);
    buy("Handling", 10);
    // Ten handling steps of 140 make up the 1400.
    EXPECT_EQ(store().Load<std::int32_t>("Handling"), 2750 + 1400);
    buy("Suspension", 10);  // the scene's button: the larger step
    EXPECT_EQ(store().Load<std::int32_t>("Suspension"), 2950);

    // The ten purchases above completed the category, so the count goes back to zero before more
    // can be bought. The value is set as well, which gives the smaller step a known start.
    PlayerStats::Instance->SetSuspensionUpgradeCount(0);
    PlayerStats::Instance->SetSuspension(1350);
    // Calls the smaller step directly, without a button. Ten calls add 100 each, 1350 + 1000 =
    // 2350, and the eleventh must change nothing.
    for (int i = 0; i < 11; ++i) manager().Suspension();
    EXPECT_EQ(store().Load<std::int32_t>("Suspension"), 2350);
    EXPECT_EQ(store().Load<std::int32_t>("SuspensionUpgradeCount"), 10);
}

TEST_F(UpgradeShopTest, ABoughtGripStageIsTintedUntilTheShopIsSetUpAgain) {
    open(1'000'000);
    buy("Grip");
    // Right after the purchase a grip stage shows 0.55, unlike the 0.5 of an engine stage.
    // Entering the menu again draws both from the stored counts, and the difference is gone.
    EXPECT_FLOAT_EQ(stageAlpha("Grip", 0), 0.55f);
    buy("Engine");
    EXPECT_FLOAT_EQ(stageAlpha("Engine", 0), 0.5f);
    enterMenu("Menu_Choose_Race_Rookie");
    EXPECT_FLOAT_EQ(stageAlpha("Grip", 0), 0.5f);
    EXPECT_FLOAT_EQ(stageAlpha("Grip", 1), 1.0f);
}

TEST_F(UpgradeShopTest, StageCountsOutsideZeroToTenFromADamagedStoreNeverBreakTheShop) {
    open(1'000'000, [] {
        PlayerStats::Instance->SetEngineUpgradeCount(14);
        PlayerStats::Instance->SetGripUpgradeCount(-3);
    });
    // For display, a count of 14 is treated as complete and shows the last price, index 9. A count
    // of -3 is treated as none bought and shows the first.
    EXPECT_EQ(text(shop + "Engine/Price"), dollars(manager().engineUpgradeValues[9]));
    EXPECT_EQ(text(shop + "Grip/Price"), dollars(manager().gripUpgradeValues[0]));
    buy("Engine");
    EXPECT_EQ(store().Load<std::int32_t>("EngineUpgradeCount"), 14);  // complete: nothing sold
    buy("Grip");
    // The purchase starts from zero and not from -3, so one stage leaves the count at 1 rather
    // than -2.
    EXPECT_EQ(store().Load<std::int32_t>("GripUpgradeCount"), 1);
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), 1'000'000 - manager().gripUpgradeValues[0]);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(Log::entries().empty()) << Log::entries().front().text;
}

TEST_F(UpgradeShopTest, BoughtStagesWearACheckTheRowCountsThemAndBuyDimsWhileTheCashIsShort) {
    enterMenu("Menu_Choose_Race_Rookie");
    const int enginePrice = manager().engineUpgradeValues[0];
    const int boostPrice = manager().boostUpgradeValues[0];
    // Exactly enough for one stage of each category. Buying the engine stage first leaves
    // boostPrice, which the later checks depend on.
    open(enginePrice + boostPrice);
    // Fetched after open(), which enters the menu again. These references serve until the next
    // enterMenu below; after it the widgets are looked up anew.
    Image& engineBuy = get<Image>(shop + "Engine/BuyButton");
    Image& boostBuy = get<Image>(shop + "BoostTime/BuyButton");
    // A copy of the colour of an affordable button, taken before any purchase as the yardstick for
    // dimming.
    const Color lit = boostBuy.color;
    EXPECT_EQ(text(shop + "Engine/Count"), "0/10");
    EXPECT_EQ(engineBuy.color, lit);

    buy("Engine");
    EXPECT_EQ(text(shop + "Engine/Count"), "1/10");
    EXPECT_EQ(get<Image>(shop + "Engine/Stage1").sprite, UpgradeManager::checkedStageSprite);
    EXPECT_EQ(get<Image>(shop + "Engine/Stage2").sprite, "");
    // What is left pays the boost stage but not the next engine stage.
    EXPECT_LT(engineBuy.color.r, lit.r);
    EXPECT_EQ(boostBuy.color, lit);
    EXPECT_EQ(engine->Find(shop + "NoCash"), nullptr);

    // A press the cash cannot pay buys nothing and says so for a moment.
    buy("Engine");
    EXPECT_EQ(store().Load<std::int32_t>("EngineUpgradeCount"), 1);
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), boostPrice);
    ASSERT_NE(engine->Find(shop + "NoCash"), nullptr);
    EXPECT_EQ(text(shop + "NoCash"), "Not enough cash");
    // The extra tenth of a second carries the run past the end of the notice instead of stopping
    // right on it.
    engine->runSeconds(UpgradeManager::noCashSeconds + 0.1);
    EXPECT_EQ(engine->Find(shop + "NoCash"), nullptr);

    // Spending the rest dims every button; set up again, the shop shows the same.
    buy("BoostTime");
    EXPECT_LT(boostBuy.color.r, lit.r);
    enterMenu("Menu_Choose_Race_Rookie");
    EXPECT_EQ(text(shop + "Engine/Count"), "1/10");
    EXPECT_EQ(text(shop + "BoostTime/Count"), "1/10");
    EXPECT_EQ(get<Image>(shop + "Engine/Stage1").sprite, UpgradeManager::checkedStageSprite);
    EXPECT_LT(get<Image>(shop + "Grip/BuyButton").color.r, lit.r);
}

// Fails one read of a file with an I/O error: the `failAt`-th read once armed (counting from 1).
class FailingRead : public FileOps {
public:
    bool armed = false;
    int reads = 0;
    int failAt = 0;
    long read(int fd, void* buffer, std::size_t size) override {
        if (armed && ++reads == failAt) {
            errno = EIO;
            return -1;
        }
        return FileOps::read(fd, buffer, size);
    }
};

// An I/O error at any read while the menu and its shop start leaves a shop that shows what it
// read and sells nothing, saying why, or one that sells whole purchases: never a crash, never a
// stage unpaid.
TEST_F(UpgradeShopTest, AnIOErrorAtAnyReadOfTheShopsStartClosesItWithAMessage) {
    FailingRead files;
    enterMenu("Menu_Choose_Race_Rookie", {}, files);
    const int price = manager().engineUpgradeValues[0];
    // The menu again from a fresh profile: its load and first frame, with the failing read armed.
    auto reopen = [&](int failAt) {
        PlayerStats::Instance->SetCash(5000);
        PlayerStats::Instance->SetEngine(600);
        PlayerStats::Instance->SetEngineUpgradeCount(0);
        Log::clear();
        files.reads = 0;
        files.failAt = failAt;
        files.armed = true;
        engine->scenes().LoadScene("Menu_Choose_Race_Rookie");
        engine->runFrames(2);
        files.armed = false;
    };
    reopen(0);
    const int reads = files.reads;
    ASSERT_GT(reads, 0);
    const Color lit = get<Image>(shop + "Engine/BuyButton").color;
    int closed = 0;
    for (int n = 1; n <= reads; ++n) {
        SCOPED_TRACE("the read that fails: " + std::to_string(n) + " of " + std::to_string(reads));
        reopen(n);
        click("Canvas/Tabs/UpgradesTab");
        buy("Engine");
        const int bought = PlayerStats::Instance->EngineUpgradeCount();
        EXPECT_EQ(PlayerStats::Instance->Cash(), 5000 - bought * price);
        EXPECT_EQ(PlayerStats::Instance->Engine(), 600 + 15 * bought);
        if (Log::contains(LogLevel::Error, "UpgradeManager: the profile could not be read")) {
            ++closed;
            EXPECT_EQ(bought, 0);
            EXPECT_EQ(text(shop + "NoCash"), "Shop closed: the profile could not be read (Input/output error)");
            EXPECT_LT(get<Image>(shop + "Engine/BuyButton").color.r, lit.r) << "the buy button is not dimmed";
        }
    }
    EXPECT_GT(closed, 0) << "no failed read reached the shop";
    engine.reset();
}

}  // namespace
}  // namespace dirtline::test
