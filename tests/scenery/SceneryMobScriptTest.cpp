// Spectators: their random clip, interval and action, and the repeating act cycle.
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "scenery/MobScript.h"
#include "support/SceneryScene.h"

namespace dirtline::test {
namespace {

// The tests create spectators through one helper, run engine frames and compare what the animator
// shows with the numbers each spectator drew for itself. The draws happen in Start, so a frame has
// to run before they are read. Since the intervals are random, expected times are computed from
// each spectator's own draw. The engine and clock come from the base fixture.
class SceneryMobScriptTest : public SceneryScene {
protected:
    // A spectator whose controller's default state is "Idle" and whose "act" reads −1 until set.
    MobScript& spectator(std::vector<std::string> clips, bool withAnimator = true) {
        // Created inactive so that the animator and clips are in place before activation lets the
        // script start.
        GameObject& o = engine->createUnactivated("Spectator" + std::to_string(++_count), nullptr, false);
        if (withAnimator) {
            std::vector<std::string> states{"Idle"};
            states.insert(states.end(), clips.begin(), clips.end());
            setUpAnimator(*o.AddComponent<Animator>(), states, {{.name = "act", .type = "int", .defaultInt = -1}});
        }
        auto* mob = o.AddComponent<MobScript>();
        // The clips are moved only here, after the state list above has copied them.
        mob->anims = std::move(clips);
        engine->activate(o);
        return *mob;
    }

private:
    int _count = 0;
};

TEST_F(SceneryMobScriptTest, DrawsComeFromHalfOpenRangesAndPickTheStartingClip) {
    const std::vector<std::string> clips{"Cheer", "Clap", "Wave"};
    std::vector<MobScript*> mobs;
    // With even draws, the chance that all 400 miss one of the eight intervals is about 1 in
    // 10^23, so the exact sets below can be demanded.
    for (int i = 0; i < 400; ++i) mobs.push_back(&spectator(clips));
    engine->frame();

    std::set<int> clip, interval, action;
    for (MobScript* m : mobs) {
        clip.insert(m->rndNumber);
        interval.insert(m->rndNumber2);
        action.insert(m->rndNumber3);
        // The state is the drawn clip and no longer the default "Idle", which shows that Start
        // played it.
        EXPECT_EQ(m->animator->currentState(), clips.at(static_cast<std::size_t>(m->rndNumber)));
    }
    EXPECT_EQ(clip, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(interval, (std::set<int>{6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(action, (std::set<int>{0, 1}));
}

TEST_F(SceneryMobScriptTest, SetsActAfterEveryIntervalThenWaitsAFrame) {
    std::vector<MobScript*> mobs;
    for (int i = 0; i < 12; ++i) mobs.push_back(&spectator({"Cheer", "Clap"}));
    engine->frame();
    const double start = now();  // the frame of Start, where each cycle's first wait begins

    // Each time a spectator sets "act", note the time and put it back to −1 to see the next one.
    std::map<MobScript*, std::vector<double>> sets;
    // Long enough for three actions at the longest interval, 13 s: they come at 13, 26 and 39 s,
    // plus a frame or two.
    while (now() < start + 45) {
        engine->frame();
        for (MobScript* m : mobs) {
            int act = m->animator->GetInteger("act");
            if (act == -1) continue;
            EXPECT_EQ(act, m->rndNumber3);
            sets[m].push_back(now());
            // Without this reset the same action would be noted again in every later frame.
            m->animator->SetInteger("act", -1);
        }
    }
    for (MobScript* m : mobs) {
        SCOPED_TRACE(testing::Message() << "interval " << m->rndNumber2);
        const std::vector<double>& times = sets[m];
        ASSERT_GE(times.size(), 3u);
        EXPECT_NEAR(times[0], start + m->rndNumber2, eps);
        // Later gaps are one frame longer than the first wait because the cycle rests a frame
        // after acting. With an interval of 6 the actions come at 6, 12 + dt and 18 + 2 dt.
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], m->rndNumber2 + dt, eps);
    }
}

TEST_F(SceneryMobScriptTest, WithoutClipsOrControllerStartFailsAndItNeverActs) {
    struct Case {
        const char* what;
        std::vector<std::string> clips;
        bool withAnimator;
        const char* error;
    };
    for (const Case& c : {Case{"no clips", {}, true, "has no clips"},
                          Case{"no controller", {"Cheer"}, false, "has no Animator"}}) {
        SCOPED_TRACE(c.what);
        // Emptied for each case so that an error found below was logged by this spectator.
        Log::clear();
        MobScript& m = spectator(c.clips, c.withAnimator);
        // Longer than the longest interval of 13 s, so a cycle that had started would have acted
        // by now.
        engine->runSeconds(15);
        EXPECT_TRUE(Log::contains(LogLevel::Error, c.error));
        // The case without an Animator has no "act" to read; there the logged error is the whole
        // check.
        if (m.animator) {
            EXPECT_EQ(m.animator->GetInteger("act"), -1);
        }
    }
}

}  // namespace
}  // namespace dirtline::test
