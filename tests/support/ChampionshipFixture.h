#pragma once
// A game that has booted with a stored driver name, ready to enter a championship menu through
// the main menu's buttons.
#include <functional>

#include "support/GameFixture.h"
#include "profile/PlayerStats.h"

namespace dirtline::test {

class ChampionshipFixture : public GameFixture {
protected:
    explicit ChampionshipFixture(const char* folder) : GameFixture(folder) {}

    static constexpr const char* player = "Player";
    static constexpr const char* strip = "Canvas/StripView/Strip";
    static std::string playButton(int race) { return std::string(strip) + "/Race" + std::to_string(race + 1) + "/PlayButton"; }

    // Boots on `files`, unlocks every championship, runs `afterBoot` and clicks the button of `menuScene`.
    void enterMenu(const char* menuScene, const std::function<void()>& afterBoot = {},
                   FileOps& files = FileOps::system()) {
        store().Save(std::string_view(player), "Name");
        store().Save(std::int32_t{1}, "AmateurChampStat");
        store().Save(std::int32_t{1}, "ProChampStat");
        boot(files);
        if (afterBoot) afterBoot();
        const std::string button = std::string(menuScene) == "Menu_Choose_Race_Rookie"    ? "RookieButton"
                                   : std::string(menuScene) == "Menu_Choose_Race_Amateur" ? "AmateurButton"
                                                                                           : "ProButton";
        click("Canvas/MainButtons/PlayButtons/" + button);
        engine->frame();  // the menu's first frame
    }
};

}  // namespace dirtline::test
