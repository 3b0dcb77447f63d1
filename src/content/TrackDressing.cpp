/*
 * Gives a track that TrackBuilder has already built its visible side: sky and sun, ground meshes,
 * gates, models for zones, people and trains, and scattered decorations. TrackDressing::dress()
 * parses the track file for the description and the look, then hands both to a Dresser, which
 * finds the builder's objects by component and hangs models on them or under a "Dressing" group.
 * The steps share the ground and a list of where people stand, so their order matters: railways
 * are registered before the ground meshes are asked for, and decorations come last to keep clear
 * of the rest. Without drawing, the objects are still placed but get no renderers.
 */
#include "content/TrackDressing.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "content/FigurePose.h"
#include "content/ModelPrimitive.h"
#include "content/TrackBuilder.h"
#include "content/TrackDescription.h"
#include "content/TrackGround.h"
#include "content/TrackLook.h"
#include "content/TrackSpline.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenery/FlagGuy.h"
#include "scenery/MobScript.h"
#include "scenery/Train.h"

namespace dirtline {

namespace {

// Where the models' parts meet (see their descriptions in data/models/).
constexpr glm::vec3 shoulder{0.32f, 1.38f, 0.0f};
// gate() divides by this to find the scale, so it has to follow the model if the posts there are
// moved.
constexpr float gateHalfSpan = 10.0f;     // "checkpoint-gate" posts stand this far either side
constexpr float gateClearance = 1.5f;     // posts this far outside the road's edge
constexpr int gateEvery = 4;              // a gate over every fourth checkpoint, and the finish
constexpr float locomotiveHalfLength = 4.5f;
constexpr float wagonLength = 8.0f;
constexpr float couplingGap = 0.6f;
constexpr int wagons = 3;
constexpr float railwayHalfLength = 800.0f;
constexpr float railGauge = 1.0f;         // the models' wheels stand this far either side
constexpr float keepClearOfRailway = 8.0f;
constexpr float keepClearOfPeople = 3.0f;
const Color gateTint{1.0f, 0.55f, 0.15f, 1.0f};

// A small generator of the dressing's own (splitmix64): fixed seeds, the same on every platform.
class Scatter {
public:
    explicit Scatter(std::uint64_t seed) : _state(seed) {}
    float next() {  // [0, 1)
        std::uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        // Keeps the top 24 bits, which a float holds exactly, so the largest result is (2^24 - 1)
        // / 2^24 and rounding cannot bring it up to 1.
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }

private:
    std::uint64_t _state;
};

std::uint64_t nameSeed(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    // The cast makes a byte above 127 count the same whether char is signed or not; without it, a
    // name with such bytes would scatter differently between platforms. std::hash would not do
    // here, as its values are left to each library.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// Does the work of one dress() call. It keeps references to the caller's description and look, so
// it must not outlive them; the scene objects it makes stay behind under the builder.
class Dresser {
public:
    Dresser(TrackBuilder& builder, const TrackDescription& description, const TrackLook& look)
        : _builder(builder), _engine(builder.engine()), _d(description), _look(look), _spline(description.points),
          _ground(description, _spline, look), _drawn(!_engine.config().headless) {}

    void dress() {
        _group = &object("Dressing", _builder.transform());
        // Trains go first because dressTrain() registers the railway with _ground, which
        // surfaces() and clear() use afterwards. The spectators and marshals below must likewise
        // come before decorations(), since figure() records where they stand.
        for (Train* train : components<Train>()) dressTrain(train->gameObject());
        sky();
        surfaces();
        for (GameObject* c : _builder.checkpoints) gate(*c);
        // components() returns a finished list, so adding children to the objects inside the loop
        // does not disturb the walk.
        for (BoxCollider* box : components<BoxCollider>()) dressZone(*box);
        for (MobScript* m : components<MobScript>()) spectator(m->gameObject());
        for (FlagGuy* f : components<FlagGuy>()) marshal(f->gameObject());
        decorations();
    }

private:
    template <class T>
    std::vector<T*> components() const {
        std::vector<T*> out;
        _builder.gameObject().GetComponentsInChildren(out, true);
        return out;
    }

    GameObject& object(const std::string& name, Transform& parent) {
        GameObject& o = _engine.createUnactivated(name, &parent, false);
        _engine.activate(o);
        return o;
    }

    // A child drawing `model`; the renderer only where something draws.
    GameObject& prop(const std::string& name, Transform& parent, const std::string& model, const glm::vec3& position,
                     const glm::quat& rotation = glm::quat(1, 0, 0, 0), const glm::vec3& scale = glm::vec3(1),
                     const Color& tint = Color(1), bool unlit = false) {
        // Transform, model and renderer are set before activate(), so the object is complete by
        // the time it goes live.
        GameObject& o = _engine.createUnactivated(name, &parent, false);
        o.transform().localPosition = position;
        o.transform().localRotation = rotation;
        o.transform().localScale = scale;
        o.AddComponent<MeshFilter>()->model = model;
        if (_drawn) {
            auto* r = o.AddComponent<MeshRenderer>();
            r->color = tint;
            r->unlit = unlit;
        }
        _engine.activate(o);
        return o;
    }

    void drawMesh(GameObject& o, std::shared_ptr<Mesh> mesh, bool castShadows) {
        // A null mesh is accepted and leaves the object bare, so callers need not test what the
        // ground returned.
        if (!_drawn || !mesh) return;
        o.AddComponent<MeshFilter>()->mesh = std::move(mesh);
        o.AddComponent<MeshRenderer>()->castShadows = castShadows;
    }

    void sky() {
        GameObject& sun = object("Sun", _group->transform());
        sun.transform().setRotation(eulerDegrees({_look.sun.pitch, _look.sun.yaw, 0}));
        sun.AddComponent<Light>()->color = _look.sun.color;
        auto* s = object("Sky", _group->transform()).AddComponent<RenderSettings>();
        s->skyTopColor = _look.skyTop;
        s->skyHorizonColor = _look.skyHorizon;
        s->fogColor = _look.fog;
        s->fogStart = _look.fogStart;
        s->fogEnd = _look.fogEnd;
        // Light from the sky above and bounced off the ground below.
        s->ambientColor = Color(glm::vec3(glm::mix(_look.skyTop, _look.terrain, 0.4f)) * 0.6f, 1.0f);
    }

    void surfaces() {
        if (!_drawn) return;
        if (_builder.road) drawMesh(*_builder.road, _ground.roadMesh(), false);
        if (_builder.terrain) drawMesh(*_builder.terrain, _ground.terrainMesh(), false);
        drawMesh(object("Land", _group->transform()), _ground.landMesh(), false);
        drawMesh(object("Water", _group->transform()), _ground.waterMesh(), false);
    }

    // Puts a gate on checkpoints 4, 8, 12 and so on, and on the last one whatever its number: with
    // 10 checkpoints, the gates stand at 4, 8 and 10, and only the last is untinted.
    void gate(GameObject& checkpoint) {
        const auto& list = _builder.checkpoints;
        const auto index = static_cast<int>(std::find(list.begin(), list.end(), &checkpoint) - list.begin());
        const bool finish = index + 1 == static_cast<int>(list.size());
        if (!finish && (index + 1) % gateEvery != 0) return;
        auto* box = checkpoint.GetComponent<BoxCollider>();
        // The distance from the checkpoint's origin down to the bottom of its box, where the
        // gate's feet go. A box 4 high centred 1 above the origin gives 4 / 2 - 1 = 1.
        const float below = box ? box->size.y / 2 - box->center.y : 0.0f;
        // For a road 14 wide this is (7 + 1.5) / 10 = 0.85, which brings the posts to 8.5 either
        // side.
        const float stretch = (_d.roadWidth / 2 + gateClearance) / gateHalfSpan;
        // Stretched across the road only, so it stays a child of the unscaled checkpoint.
        prop("Gate", checkpoint.transform(), "checkpoint-gate", {0, -below, 0}, glm::quat(1, 0, 0, 0),
             {stretch, 1, 1}, finish ? Color(1) : gateTint);
    }

    void dressZone(BoxCollider& box) {
        GameObject& o = box.gameObject();
        if (o.CompareTag("SpeedBoost")) {
            // The pad lies on the bottom face of the box, lifted by 0.005 so that it does not
            // coincide with a road surface at that height and flicker.
            prop("Pad", o.transform(), "boost-pad", box.center - glm::vec3(0, box.size.y / 2 - 0.005f, 0),
                 glm::quat(1, 0, 0, 0), {box.size.x, 1, box.size.z}, Color(1), true);
        } else if (!box.isTrigger && o.name().rfind("jumpRamp", 0) == 0) {
            prop("Ramp", o.transform(), "jump-ramp", box.center, glm::quat(1, 0, 0, 0), box.size);
        } else if (!box.isTrigger && _builder.lombas && o.transform().parent() == &_builder.lombas->transform()) {
            prop("Bump", o.transform(), "lomba", box.center, glm::quat(1, 0, 0, 0), box.size);
        }
    }

    // A figure on a builder's object turned to face the road it stands beside.
    GameObject& figure(GameObject& o, const std::string& model) {
        const glm::vec3 p = o.transform().position();
        glm::vec3 nearest = p;
        float best = 1e30f;
        // Looks for the nearest point of the centre line by sampling it every 2 units, in plan
        // only, so a figure's height above or below the road has no effect. That is close enough,
        // as the point only serves to tell left from right.
        for (float s = 0; s < _spline.length(); s += 2.0f) {
            glm::vec3 c = _spline.at(s).position;
            float d = glm::distance(glm::vec2(c.x, c.z), glm::vec2(p.x, p.z));
            if (d < best) best = d, nearest = c;
        }
        // Measured along the object's own right axis. A figure 10 to the left gives -10 and is
        // turned by 90 degrees, so that its front (+z) points to the right, at the road.
        const bool leftOfRoad = glm::dot(p - nearest, o.transform().right()) < 0;
        _people.push_back(p);
        return prop("Figure", o.transform(), model, glm::vec3(0), eulerDegrees({0, leftOfRoad ? 90.0f : -90.0f, 0}));
    }

    void spectator(GameObject& o) {
        GameObject& body = figure(o, "fan");
        auto* pose = o.AddComponent<FigurePose>();
        pose->leftArm = &prop("ArmL", body.transform(), "fan-arm", {-shoulder.x, shoulder.y, shoulder.z});
        pose->rightArm = &prop("ArmR", body.transform(), "fan-arm", shoulder);
        pose->raisedStates = {"Cheer"};
        pose->raisedParameter = "act";
    }

    void marshal(GameObject& o) {
        GameObject& body = figure(o, "flag-marshal");
        auto* pose = o.AddComponent<FigurePose>();
        pose->rightArm = &prop("FlagArm", body.transform(), "flag-marshal-arm", shoulder);
        pose->raisedStates = {"Wave"};
    }

    void dressTrain(GameObject& train) {
        // The train runs along its own -x: the models' noses (+z) turn that way.
        const glm::quat nose = eulerDegrees({0, -90, 0});
        prop("Locomotive", train.transform(), "train/locomotive", glm::vec3(0), nose);
        for (int i = 0; i < wagons; ++i) {
            // Wagons trail on the +x side, since the train runs towards -x. Their centres come to
            // 4.5 + 0.6 + 4 = 9.1, then 17.7 and 26.3.
            const float x = locomotiveHalfLength + couplingGap + wagonLength / 2 + static_cast<float>(i) * (wagonLength + couplingGap);
            prop("Wagon" + std::to_string(i), train.transform(), "train/wagon", {x, 0, 0}, nose);
        }
        const glm::vec3 along = train.transform().right() * railwayHalfLength;
        const glm::vec3 at = train.transform().position();
        // Done before the _drawn test so that decorations keep off the railway without drawing
        // too, and land on the same spots.
        _ground.addRailway(at - along, at + along);
        if (!_drawn) return;
        // Hung under the group and not under the train, or the track would travel along with it.
        GameObject& railway = object("Railway", _group->transform());
        railway.transform().setPosition(at);
        railway.transform().setRotation(train.transform().rotation());
        auto mesh = std::make_shared<Mesh>();
        const float length = 2 * railwayHalfLength;
        ModelPrimitive ballast{.position = {0, -0.2f, 0}, .size = {length, 0.4f, 3.4f}, .color = {0.45f, 0.42f, 0.4f, 1}};
        ballast.appendTo(*mesh);
        for (float side : {-railGauge, railGauge}) {
            ModelPrimitive rail{.position = {0, 0.06f, side}, .size = {length, 0.12f, 0.12f}, .color = {0.3f, 0.3f, 0.32f, 1}};
            rail.appendTo(*mesh);
        }
        mesh->RecalculateBounds();
        drawMesh(railway, mesh, false);
    }

    bool clear(const glm::vec3& p) const {
        if (_ground.distanceToCentre(p) < _d.roadWidth / 2 + TrackDressing::roadMargin) return false;
        if (_ground.distanceToRailway(p) < keepClearOfRailway) return false;
        for (const glm::vec3& person : _people)
            if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(person.x, person.z)) < keepClearOfPeople) return false;
        return true;
    }

    void decorations() {
        GameObject& group = object("Decorations", _group->transform());
        const float length = _spline.length();
        const float nearest = _d.roadWidth / 2 + TrackDressing::roadMargin;
        int placed = 0;
        for (std::size_t k = 0; k < _look.decorations.size(); ++k) {
            const TrackLook::Decoration& deco = _look.decorations[k];
            // Each entry has its own sequence, fixed by the track's name and its place in the
            // list, so changing the density of one does not shift the spots drawn for another.
            // Reordering the list does.
            Scatter scatter(nameSeed(_builder.track) ^ (0x632be59bd9b4e019ull * (k + 1)));
            const float from = std::max(deco.minOffset, nearest);
            // The whole band lies within the road and its margin, so there is nowhere to put
            // anything.
            if (deco.maxOffset <= from) continue;
            const int sides = (deco.left ? 1 : 0) + (deco.right ? 1 : 0);
            // Density counts items per 100 square units of band: 0.5 over a lap of 1000, offsets
            // 10 to 30 and both sides gives 0.5 * 1000 * 20 * 2 / 100 = 200. Refused spots are not
            // retried, so fewer may stand. The cap in the loop is shared by the whole list, and
            // earlier entries use it up first.
            const int wanted = static_cast<int>(std::lround(deco.density * length * (deco.maxOffset - from) * sides / 100));
            for (int i = 0; i < wanted && placed < TrackDressing::maxDecorations; ++i) {
                // Every draw is made whether or not the spot is kept, so one refusal moves nothing else.
                const float s = scatter.next() * length, across = from + scatter.next() * (deco.maxOffset - from);
                const float side = deco.left && deco.right ? (scatter.next() < 0.5f ? -1.0f : 1.0f) : (deco.left ? -1.0f : 1.0f);
                const float size = glm::mix(deco.scaleMin, deco.scaleMax, scatter.next());
                const float yaw = scatter.next() * 360.0f;
                const TrackSpline::Frame f = _spline.at(s);
                glm::vec3 p = f.position + f.right * (side * across);
                if (!clear(p)) continue;
                p.y = _ground.height(p);
                // Also refuses ground less than 0.3 above the water; it needs the real ground
                // height, so it comes after p.y is set.
                if (_look.water && p.y < _look.water->height + 0.3f) continue;
                prop(deco.model + std::to_string(placed), group.transform(), deco.model, p, eulerDegrees({0, yaw, 0}),
                     glm::vec3(size));
                ++placed;
            }
        }
    }

    TrackBuilder& _builder;
    Engine& _engine;
    const TrackDescription& _d;
    const TrackLook& _look;
    // Must stay declared ahead of _ground, which is constructed from it; members are initialised
    // in the order of declaration.
    TrackSpline _spline;
    TrackGround _ground;
    bool _drawn;
    GameObject* _group = nullptr;
    std::vector<glm::vec3> _people;
};

}  // namespace

// Expects the builder to have built already, since the gates, zones and figures hang on its
// objects. A fault that ends the parsing of the description passes on to the caller, while a bad
// look is only logged and the default look is used whole.
void TrackDressing::dress(TrackBuilder& builder, const nlohmann::json& trackFile, const std::string& source) {
    const TrackDescription description = TrackDescription::parse(trackFile);
    TrackLook look;
    bool namesModels = false;  // the defaults name models that every game data folder has
    if (auto it = trackFile.find("look"); it != trackFile.end()) {
        try {
            look = TrackLook::parse(*it);
            namesModels = it->contains("decorations");
        } catch (const TrackDescription::Error& e) {
            Log::error(source + ": " + e.what());
        }
    }
    const std::filesystem::path models = builder.engine().config().dataDir / "models";
    // Entries whose model file is absent are logged and removed, so the rest of the look still
    // applies. erase() returns the following entry, which is why only the kept ones advance d.
    for (auto d = look.decorations.begin(); namesModels && d != look.decorations.end();) {
        if (std::filesystem::is_regular_file(models / (d->model + ".json"))) {
            ++d;
            continue;
        }
        Log::error(source + ": look.decorations: no model '" + d->model + "' in " + models.string());
        d = look.decorations.erase(d);
    }
    if (look.water) builder.waterHeight = look.water->height;
    Dresser(builder, description, look).dress();
}

}  // namespace dirtline
