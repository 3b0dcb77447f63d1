// The track dressing on Canada: where decorations may stand, that the dressing is the same on
// every run and leaves the race alone (no colliders, no game random numbers, nothing built
// headless), what a drawn run gets, the figures' poses and a faulty look section.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"
#include "content/FigurePose.h"
#include "content/TrackBuilder.h"
#include "content/TrackDescription.h"
#include "content/TrackDressing.h"
#include "content/TrackSpline.h"
#include "frontend/GameComponents.h"
#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneLoader.h"
#include "scenery/FlagGuy.h"
#include "scenery/MobScript.h"

namespace dirtline::test {
namespace {

// Builds the Canada track in a fresh engine, headless or drawn, and checks the resulting object
// tree against the same JSON description that the builder reads. World owns the engine and hands
// each test a TrackBuilder, dressed through its Awake or bare through a direct call to build, so
// that the two can be compared. Water height, road width and colours are read from the track file,
// so those checks follow changes to it, while the model counts are written out here and must be
// updated when Canada's placements change. The game's random numbers are static state, so the test
// that compares draws seeds them before each World.
const std::filesystem::path gameData = DIRTLINE_SOURCE_DATA_DIR;

// A failed parse is recorded with EXPECT, since gtest's ASSERT macros need a function that returns
// void; the caller carries on with whatever j then holds.
nlohmann::json trackFile(const std::string& name) {
    nlohmann::json j;
    EXPECT_TRUE(SceneLoader::parseFile(gameData / "tracks" / (name + ".json"), j));
    return j;
}

struct World {
    // The data folder can be swapped so that a test can feed the builder a track file of its own.
    // Saved data goes to a separate fresh folder, named by mode.
    explicit World(bool headless, std::filesystem::path dataDir = gameData) {
        EngineConfig config;
        config.dataDir = std::move(dataDir);
        config.headless = headless;
        config.persistentDataPath = freshFolder(headless ? "dressing" : "dressing-drawn");
        engine = std::make_unique<Engine>(config);
        registerGameComponents(*engine);
    }
    // The object is created unactivated because Awake reads the track name: the name has to be in
    // place before activate runs. The dressed path needs nothing more, as Awake then does the
    // whole build.
    TrackBuilder& build(const std::string& track, bool dressed = true) {
        GameObject& o = engine->createUnactivated("Track", nullptr, false);
        auto* b = o.AddComponent<TrackBuilder>();
        b->track = track;
        if (dressed) {
            engine->activate(o);
        } else {
            // Built from the description alone, without the dressing (its Awake refuses the empty name).
            b->track.clear();
            engine->activate(o);
            // The name goes back only after Awake has run, so that build sees the right track name
            // but the description comes in directly.
            b->track = track;
            b->build(TrackDescription::parse(trackFile(track)));
        }
        return *b;
    }
    // Call this for a dressed builder only, as it expects the Dressing/Decorations node to exist.
    // The result keeps the order of the children, which the repeatability test relies on when it
    // compares two lists element by element.
    std::vector<GameObject*> decorations(TrackBuilder& b) const {
        std::vector<GameObject*> out;
        for (Transform* t : b.transform().Find("Dressing/Decorations")->children()) out.push_back(&t->gameObject());
        return out;
    }
    std::unique_ptr<Engine> engine;
};

template <class T>
std::vector<T*> inTree(const GameObject& root) {
    std::vector<T*> out;
    root.GetComponentsInChildren(out, true);
    return out;
}

TEST(TrackDressing, DecorationsStandClearOfTheRoadEverywhereOnTheLapAndOutOfTheWater) {
    // Emptied before the engine starts, so a message from the boot fails the check below just as
    // one from the build does. The text after << is evaluated only on failure, so entries()[0] is
    // not read from an empty log.
    Log::clear();
    World w(true);
    TrackBuilder& b = w.build("canada");
    EXPECT_TRUE(Log::entries().empty()) << Log::entries()[0].text;
    const TrackDescription d = TrackDescription::parse(trackFile("canada"));
    // With samples 0.5 apart, the closest one is at most about 0.25 along the lap from the true
    // nearest point, so the distance found is only a touch long: 10 units out, sqrt(10² + 0.25²)
    // is about 10.003.
    const std::vector<TrackSpline::Frame> centre = TrackSpline(d.points).evenly(0.5f);
    const float water = trackFile("canada")["look"]["water"]["height"].get<float>();
    std::vector<GameObject*> decorations = w.decorations(b);
    // Without a floor on the count, the loop below would pass on an empty list.
    ASSERT_GT(decorations.size(), 200u);
    for (GameObject* o : decorations) {
        SCOPED_TRACE(o->name());
        const glm::vec3 p = o->transform().position();
        // Measured in plan, x and z only, so that height does not pass for clearance. The search
        // covers the whole lap, so a decoration set beside one stretch but standing on another is
        // caught too.
        float nearest = 1e9f;
        for (const TrackSpline::Frame& f : centre)
            nearest = std::min(nearest, glm::distance(glm::vec2(p.x, p.z), glm::vec2(f.position.x, f.position.z)));
        // The clearance counts from the road's edge: half the width to get there, then the margin,
        // less 0.05 of tolerance.
        ASSERT_GE(nearest, d.roadWidth / 2 + TrackDressing::roadMargin - 0.05f);
        ASSERT_GT(p.y, water);
        ASSERT_FALSE(o->GetComponent<MeshFilter>()->model.empty());
    }
}

TEST(TrackDressing, IsTheSameOnEveryRunAndDrawsNoneOfTheGamesRandomNumbers) {
    // Returns model, position, rotation and scale of each decoration built under the given seed,
    // and stores in nextDraw the first number the game would draw afterwards. Seeding comes before
    // the World, so a draw made during boot or build would shift that number.
    auto record = [](std::uint64_t seed, int* nextDraw) {
        Random::seed(seed);
        World w(true);
        TrackBuilder& b = w.build("canada");
        *nextDraw = Random::Range(0, 1 << 30);
        std::vector<std::tuple<std::string, glm::vec3, glm::quat, glm::vec3>> out;
        for (GameObject* o : w.decorations(b))
            out.emplace_back(o->GetComponent<MeshFilter>()->model, o->transform().position(), o->transform().rotation(),
                             o->transform().localScale);
        return out;
    };
    int first = 0, second = 0, undressed = 0;
    // Two different seeds must give exactly equal layouts, with no tolerance, which shows that the
    // layout does not depend on the game's seed.
    EXPECT_EQ(record(7, &first), record(12345, &second));
    // Seed 7 again, this time without dressing. If the dressing had drawn even one number, the
    // value in first would come from a later step of the sequence than this one.
    Random::seed(7);
    World plain(true);
    plain.build("canada", false);
    undressed = Random::Range(0, 1 << 30);
    EXPECT_EQ(first, undressed);
}

TEST(TrackDressing, AddsNoColliderAndHeadlessBuildsNoMeshOrRenderer) {
    World dressed(true), plain(true);
    TrackBuilder& a = dressed.build("canada");
    TrackBuilder& b = plain.build("canada", false);
    // Path, type and position in tree order: a collider that is added, missing, moved or reordered
    // makes the lists differ. Sizes are not compared.
    auto colliders = [](TrackBuilder& t) {
        std::vector<std::tuple<std::string, std::string, glm::vec3>> out;
        for (Collider* c : inTree<Collider>(t.gameObject()))
            out.emplace_back(c->gameObject().path(), std::string(c->typeName()), c->transform().position());
        return out;
    };
    EXPECT_EQ(colliders(a), colliders(b));
    EXPECT_TRUE(inTree<MeshRenderer>(a.gameObject()).empty());
    // Headless, the filters still exist and carry their model names, which the placement tests
    // read; only the mesh stays null.
    std::vector<MeshFilter*> filters = inTree<MeshFilter>(a.gameObject());
    EXPECT_GT(filters.size(), 200u);
    for (MeshFilter* f : filters) EXPECT_EQ(f->mesh, nullptr) << f->gameObject().path();
}

TEST(TrackDressing, ADrawnTrackGetsColouredSurfacesLandWaterSunSkyAndModelsOnItsObjects) {
    World w(false);
    TrackBuilder& b = w.build("canada");
    const nlohmann::json look = trackFile("canada")["look"];
    // The look section gives three components per colour; alpha is set to 1 so that the result can
    // be compared with a whole Color.
    auto rgb = [](const nlohmann::json& c) { return Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1); };

    std::shared_ptr<Mesh> road = b.road->GetComponent<MeshFilter>()->mesh;
    ASSERT_NE(road, nullptr);
    ASSERT_NE(b.road->GetComponent<MeshRenderer>(), nullptr);
    // Facing up, and darker at the edges than down the middle.
    float edge = 0, middle = 0;
    int edges = 0, middles = 0;
    const float half = trackFile("canada")["roadWidth"].get<float>() / 2;
    TrackSpline spline(TrackDescription::parse(trackFile("canada")).points);
    // Each vertex is measured against the whole lap in steps of 1, so only every seventh is taken
    // to keep the nested loops short.
    for (std::size_t i = 0; i < road->vertices.size(); i += 7) {
        EXPECT_GT(road->normals[i].y, 0.9f);
        float across = 1e9f;
        for (float s = 0; s < spline.length(); s += 1.0f) {
            glm::vec3 c = spline.at(s).position;
            across = std::min(across, glm::distance(glm::vec2(c.x, c.z), glm::vec2(road->vertices[i].x, road->vertices[i].z)));
        }
        float brightness = road->colors[i].r + road->colors[i].g + road->colors[i].b;
        // With a half width of 6, vertices beyond 5.5 count as edge and those under 2.5 as middle;
        // the ones between count for neither.
        if (across > half - 0.5f) edge += brightness, ++edges;
        else if (across < half / 3 + 0.5f) middle += brightness, ++middles;
    }
    // The product is zero if either group is empty, so this guards both divisions below.
    ASSERT_GT(edges * middles, 0);
    // The mean edge brightness must be under 85% of the middle's: for a middle of 1.5, summed over
    // r, g and b, below 1.275.
    EXPECT_LT(edge / edges, 0.85f * middle / middles);
    ASSERT_NE(b.terrain->GetComponent<MeshFilter>()->mesh, nullptr);

    std::shared_ptr<Mesh> water = b.transform().Find("Dressing/Water")->gameObject().GetComponent<MeshFilter>()->mesh;
    ASSERT_NE(water, nullptr);
    EXPECT_FLOAT_EQ(water->vertices[0].y, look["water"]["height"].get<float>());
    EXPECT_EQ(water->colors[0], rgb(look["water"]["color"]));
    std::shared_ptr<Mesh> land = b.transform().Find("Dressing/Land")->gameObject().GetComponent<MeshFilter>()->mesh;
    ASSERT_NE(land, nullptr);
    EXPECT_GT(land->bounds.size.x, 3000.0f);  // out past the fog
    // At least one land vertex has to lie below the water's height, or the land would cover the
    // whole sheet of water.
    bool someUnderWater = false;
    for (const glm::vec3& v : land->vertices) someUnderWater = someUnderWater || v.y < look["water"]["height"].get<float>();
    EXPECT_TRUE(someUnderWater) << "the lake";

    auto* sky = b.gameObject().GetComponentInChildren<RenderSettings>();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->skyTopColor, rgb(look["skyTop"]));
    EXPECT_EQ(sky->fogColor, rgb(look["fog"]));
    EXPECT_FLOAT_EQ(sky->fogEnd, look["fogEnd"].get<float>());
    auto* sun = b.gameObject().GetComponentInChildren<Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->color, rgb(look["sun"]["color"]));
    // For a unit vector, y below -0.5 means pointing more than 30 degrees below the horizon.
    EXPECT_LT(sun->transform().forward().y, -0.5f);  // shining down

    std::map<std::string, int> models;
    for (MeshFilter* f : inTree<MeshFilter>(b.gameObject())) {
        EXPECT_NE(f->gameObject().GetComponent<MeshRenderer>(), nullptr) << f->gameObject().path();
        // Filters with an empty model name hold generated surfaces such as the road, so they are
        // not counted.
        if (!f->model.empty()) ++models[f->model];
    }
    // operator[] yields 0 for a name that was not found, so an absent model shows up as a wrong
    // count.
    EXPECT_EQ(models["checkpoint-gate"], 3);  // checkpoints 4, 8 and the finish of twelve
    EXPECT_EQ(models["boost-pad"], 1);
    EXPECT_EQ(models["jump-ramp"], 1);
    EXPECT_EQ(models["lomba"], 3);
    EXPECT_EQ(models["fan"], 4);
    EXPECT_EQ(models["fan-arm"], 8);
    EXPECT_EQ(models["flag-marshal"], 1);
    EXPECT_EQ(models["train/locomotive"], 1);
    EXPECT_EQ(models["train/wagon"], 3);
}

TEST(TrackDressing, FiguresFaceTheRoadAndRaiseTheirArmsWhileCheeringOrWaving) {
    World w(true);
    TrackBuilder& b = w.build("canada");
    w.engine->frame();
    for (MobScript* m : inTree<MobScript>(b.gameObject())) {
        GameObject& s = m->gameObject();
        SCOPED_TRACE(s.name());
        auto* pose = s.GetComponent<FigurePose>();
        ASSERT_NE(pose, nullptr);
        // Facing the road: a step forward brings the figure nearer the centre line.
        const glm::vec3 at = s.transform().position();
        // The facing is read from the Figure child, not from the object itself. A 2 unit step at
        // an angle a to the straight way gains about 2 cos a, so a gain above 1.5 allows roughly
        // 41 degrees of turn.
        const glm::vec3 ahead = at + s.transform().Find("Figure")->forward() * 2.0f;
        TrackSpline spline(TrackDescription::parse(trackFile("canada")).points);
        auto distance = [&](glm::vec3 p) {
            float best = 1e9f;
            for (float d = 0; d < spline.length(); d += 1.0f) best = std::min(best, glm::distance(spline.at(d).position, p));
            return best;
        };
        EXPECT_LT(distance(ahead), distance(at) - 1.5f);
        Animator& animator = *s.GetComponent<Animator>();
        // A point 0.64 down the arm's own axis, taken to world space on each call, so the value
        // follows the arm as it turns.
        auto handHeight = [&] { return pose->rightArm->transform().TransformPoint({0, -0.64f, 0}).y - at.y; };
        // Arms go up either through the Cheer state or through "act", so both are set to rest
        // first. The pose is read only after a frame has run, here and in the steps below.
        animator.Play("Idle");
        animator.SetInteger("act", 0);
        w.engine->frame();
        EXPECT_LT(handHeight(), 1.0f);
        animator.Play("Cheer");
        w.engine->frame();
        EXPECT_GT(handHeight(), 1.6f);  // above the shoulder
        // Back in Idle, so that only "act" can be what raises the arm.
        animator.Play("Idle");
        animator.SetInteger("act", 1);
        w.engine->frame();
        EXPECT_GT(handHeight(), 1.6f);
    }
    // at() throws when the track has no marshal, which fails the test instead of reading past an
    // empty vector.
    FlagGuy& marshal = *inTree<FlagGuy>(b.gameObject()).at(0);
    auto* pose = marshal.gameObject().GetComponent<FigurePose>();
    ASSERT_NE(pose, nullptr);
    // Measured 1.2 down the arm, well past the 0.64 used for a hand above. The first check comes
    // before Wave is played, so it covers the marshal at rest.
    auto flagHeight = [&] { return pose->rightArm->transform().TransformPoint({0, -1.2f, 0}).y - marshal.transform().position().y; };
    EXPECT_LT(flagHeight(), 0.5f);
    marshal.gameObject().GetComponent<Animator>()->Play("Wave");
    w.engine->frame();
    EXPECT_GT(flagHeight(), 2.0f);
}

TEST(TrackDressing, AFaultyLookIsOneErrorNamingFileAndFieldAndTheTrackIsDressedByTheDefaults) {
    const std::filesystem::path data = freshFolder("dressing-bad-look");
    std::filesystem::create_directories(data / "tracks");
    struct Case {
        nlohmann::json look;
        const char* error;
    };
    // nlohmann::json turns a braced list into an object when each element is a pair starting with
    // a string, and into an array otherwise: {{"road", {1, 0.5}}} becomes {"road": [1, 0.5]}.
    for (const Case& c : {Case{{{"sun", {{"pitch", "high"}}}}, "look.sun.pitch: expected a number"},
                          Case{{{"road", {1, 0.5}}}, "look.road: expected [r, g, b]"},
                          Case{{{"fogStart", 300}, {"fogEnd", 200}}, "look.fogEnd: must be beyond fogStart"},
                          Case{{{"decorations", {{{"model", "tree-pine"}, {"side", "middle"}}}}}, "look.decorations[0].side"},
                          Case{{{"decorations", {{{"model", "tree-pine"}, {"minOffset", 30}, {"maxOffset", 20}}}}},
                               "look.decorations[0]: expected 0 <= minOffset < maxOffset"},
                          Case{{{"decorations", {{{"model", "volcano"}}}}}, "look.decorations: no model 'volcano'"},
                          Case{{{"rain", true}}, "look.rain: unknown field"}}) {
        SCOPED_TRACE(c.error);
        // The rest of Canada's file stays as it is, so the look section is the only possible
        // source of the error.
        nlohmann::json file = trackFile("canada");
        file["look"] = c.look;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the builder reads it.
        std::ofstream(data / "tracks" / "faulty.json") << file.dump();
        World w(true, data);
        Log::clear();  // the folder holds no scenes or layers, which the engine mentions
        TrackBuilder& b = w.build("faulty");
        EXPECT_TRUE(b.built());
        // Exactly one entry, and fatal otherwise, because the checks below index it.
        ASSERT_EQ(Log::entries().size(), 1u);
        EXPECT_NE(Log::entries()[0].text.find((data / "tracks" / "faulty.json").string()), std::string::npos);
        EXPECT_NE(Log::entries()[0].text.find(c.error), std::string::npos) << Log::entries()[0].text;
        // Render settings under the track show that it was dressed in spite of the error.
        EXPECT_NE(b.gameObject().GetComponentInChildren<RenderSettings>(), nullptr);
    }
}

}  // namespace
}  // namespace dirtline::test
