// What every rig shares: the camera it takes, the moment UpdateMode names, and no updates while
// the rig is inactive.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/CameraScene.h"
#include "cameras/ParallelCamera.h"
#include "cameras/ThirdPersonCameraController.h"
#include "platform/scene/SceneLoader.h"

namespace dirtline::test {
namespace {

// Notes the phase each CameraUpdate ran in.
class PhaseRig : public CameraController {
    // The three engine callbacks are wrapped, not replaced: the base class still decides in which
    // of them CameraUpdate runs, and this rig only records that decision.
    DIRTLINE_COMPONENT(PhaseRig)
public:
    // One entry per CameraUpdate, in call order, so two physics steps in one frame leave two
    // entries.
    std::vector<std::string> calls;
    bool IsSinglePlayerCamera() const override { return false; }
    void RefreshTargets() override {}
    void CameraUpdate() override { calls.push_back(_phase); }
    // The base call runs inside within, so a CameraUpdate it triggers finds _phase already set to
    // this callback's name.
    void FixedUpdate() override { within("step", [this] { CameraController::FixedUpdate(); }); }
    void Update() override { within("frame", [this] { CameraController::Update(); }); }
    void LateUpdate() override { within("late", [this] { CameraController::LateUpdate(); }); }

private:
    template <class F>
    void within(const char* phase, F call) {
        // Must be set before call(), because CameraUpdate reads it from inside that call. It is
        // not reset afterwards; the next wrapped callback overwrites it.
        _phase = phase;
        call();
    }
    std::string _phase;
};

using CameraRig = CameraScene;

TEST_F(CameraRig, UpdateModeChoosesTheOneMomentTheRigMoves) {
    // A frame lasts 1/25 = 0.04 s. With two steps in it, PhysicsStep gives two calls and cannot be
    // mistaken for a mode that runs once a frame.
    engine->time().targetFrameRate = 25;  // two physics steps in every frame
    struct Case {
        UpdateType mode;
        std::vector<std::string> calls;
    };
    for (const Case& c : {Case{UpdateType::PhysicsStep, {"step", "step"}}, Case{UpdateType::LateFrame, {"late"}},
                          Case{UpdateType::Frame, {"frame"}}}) {
        auto& r = rig<PhaseRig>([&](PhaseRig& p) { p.UpdateMode = c.mode; });
        engine->frame();
        // The first frame's calls are dropped, so only one full frame after start-up is compared.
        r.calls.clear();
        engine->frame();
        EXPECT_EQ(r.calls, c.calls) << "mode " << static_cast<int>(c.mode);
        engine->Destroy(r.gameObject());
    }
}

TEST_F(CameraRig, TakesTheFirstCameraOnItselfOrItsChildren) {
    auto& r = rig<PhaseRig>();
    // The rig helper puts the camera on the first child, which covers the search through children;
    // the bare object below covers a camera on the rig's own object.
    EXPECT_EQ(&r.camera(), r.gameObject().transform().GetChild(0)->gameObject().GetComponent<Camera>());
    EXPECT_FALSE(r.GameHasStarted);

    GameObject& bare = engine->CreateGameObject("Bare");
    auto* own = bare.AddComponent<Camera>();
    EXPECT_EQ(&bare.AddComponent<PhaseRig>()->camera(), own);
}

TEST_F(CameraRig, ARigWithoutACameraFailsItsUpdateWithAnError) {
    plainCar({0, 0, 0});
    GameObject& o = engine->CreateGameObject("NoCamera");
    auto* chase = o.AddComponent<ThirdPersonCameraController>();
    // The rig gets a valid target, so the missing camera is the only thing left for its update to
    // complain about. The car made above is the scene's only BaseController, so the search finds
    // that one.
    chase->HumanPlayers.push_back(&engine->FindObjectOfType<BaseController>()->transform());
    engine->frame();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "has no camera"));
}

TEST_F(CameraRig, AnInactiveRigDoesNotUpdateAndResumesWhenActivated) {
    BaseController& car = plainCar({0, 0, 0});
    auto& chase = rig<ThirdPersonCameraController>([&](auto& c) { c.HumanPlayers.push_back(&car.transform()); });
    // Switched off before the first frame, so the view must still be at its starting zero position
    // after 20 frames.
    chase.gameObject().SetActive(false);
    engine->runFrames(20);
    expectNear(view(chase).position(), {0, 0, 0});

    chase.gameObject().SetActive(true);
    engine->runFrames(50);
    expectNear(view(chase).position(), {0, 2.5f, -5.5f});
}

TEST_F(CameraRig, ARigFromAFileFollowsTheCarItsListNamesAndCopiesKeepIt) {
    auto file = nlohmann::json::parse(R"({"objects": [
        {"name": "Car", "position": [4, 0, 6]},
        {"name": "Rig", "components": [{"type": "ParallelCamera", "UpdateMode": 2, "Height": 12,
                                         "HumanPlayers": ["Car"], "BotPlayers": []}],
         "children": [{"name": "View", "components": [{"type": "Camera"}]}]}
    ]})");
    // Every root is activated only after the whole file is loaded. The list names "Car", an object
    // in another root, and must resolve to its transform.
    for (GameObject* root : SceneLoader::loadJson(*engine, file, "test", false)) engine->activate(*root);
    ASSERT_TRUE(Log::entries().empty()) << Log::entries().front().text;
    auto* r = engine->Find("Rig")->GetComponent<ParallelCamera>();
    ASSERT_EQ(r->HumanPlayers.size(), 1u);
    EXPECT_EQ(r->HumanPlayers[0], &engine->Find("Car")->transform());
    EXPECT_EQ(r->UpdateMode, UpdateType::Frame);
    engine->frame();
    // The car's (4, 0, 6) with Height 12 from the file and the default ZOffset of -35: z = 6 - 35
    // = -29.
    expectNear(r->transform().position(), {4, 12, -29});

    // The car lies outside the copied tree, so the copy keeps the same target pointer, while the
    // camera lies inside it and must be the copy's own child.
    auto* copy = engine->Instantiate(r->gameObject()).GetComponent<ParallelCamera>();
    EXPECT_EQ(copy->HumanPlayers, r->HumanPlayers);
    EXPECT_EQ(&copy->camera(), copy->transform().GetChild(0)->gameObject().GetComponent<Camera>());
}

}  // namespace
}  // namespace dirtline::test
