/*
 * Gives the race camera rigs their shared parts: the choice of update moment, the ground and water
 * probes, the black fade over a fall, and the test of whether a car can be seen. UpdateMode lets
 * one of the three engine callbacks through to the rig's own CameraUpdate, which then calls
 * watchFalls and boostShare with its car and the elapsed time. The fade level that watchFalls
 * keeps is also what SightOf reads. The track pointer used by the water tests is filled together
 * with the scenery, on the first call of scenery().
 */
#include "cameras/CameraController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "content/TrackBuilder.h"
#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "race/DeathGround.h"
#include "vehicles/SolidController.h"

namespace dirtline {

namespace {

// Kill volumes sit on the default layer; the road and terrain on "Ground".
std::uint32_t bitOf(const Engine& engine, std::string_view layer) {
    // An unknown layer name gives an empty mask, so adding or removing it leaves a combined mask
    // unchanged.
    const int index = engine.layers().NameToLayer(layer);
    return index < 0 ? 0u : layerBit(index);
}

std::uint32_t surfaceMask(const Engine& engine) { return bitOf(engine, "Default") | bitOf(engine, "Ground"); }

// Slower than this downward, a car over water is riding a bump, not falling in.
constexpr float fallingSpeed = 2.0f;

// A car's colliders may sit on child objects, so a hit on a descendant counts as a hit on the car.
bool partOf(const GameObject& object, const Transform& car) {
    return &object.transform() == &car || object.transform().IsChildOf(car);
}

}  // namespace

void CameraController::fields(FieldVisitor& v) {
    v("UpdateMode", UpdateMode);
    v("HumanPlayers", HumanPlayers);
    v("BotPlayers", BotPlayers);
    v("GameHasStarted", GameHasStarted);
    v("FallWatchDistance", FallWatchDistance);
    v("FadeOutSeconds", FadeOutSeconds);
    v("FadeHoldSeconds", FadeHoldSeconds);
    v("FadeInSeconds", FadeInSeconds);
    v("BoostEaseSeconds", BoostEaseSeconds);
}

void CameraController::Awake() {
    _camera = gameObject().GetComponentInChildren<Camera>();
    if (Transform* fade = transform().Find("Fade/Black")) _fadeImage = fade->gameObject().GetComponent<Image>();
}

void CameraController::Update() {
    if (UpdateMode == UpdateType::Frame) CameraUpdate();
}

void CameraController::LateUpdate() {
    if (UpdateMode == UpdateType::LateFrame) CameraUpdate();
}

void CameraController::FixedUpdate() {
    if (UpdateMode == UpdateType::PhysicsStep) CameraUpdate();
}

void CameraController::OnDisable() {
    // Switched to the other rig: the scenery this one faded comes back. When the scene goes, the
    // scenery may already be gone, and needs nothing.
    if (!gameObject().markedForDestroy()) _scenery.restore();
}

// A missing camera raises no error in Awake, only when something first asks for it.
Camera& CameraController::camera() const {
    if (!_camera) throw std::runtime_error("the camera rig " + gameObject().path() + " has no camera");
    return *_camera;
}

// The lists are tested for being empty, not their entries for null: a null first human entry is
// returned as it is, even when there are AI cars.
Transform* CameraController::firstCar() const {
    if (!HumanPlayers.empty()) return HumanPlayers[0];
    if (!BotPlayers.empty()) return BotPlayers[0];
    return nullptr;
}

float CameraController::deltaTime() const { return engine().time().deltaTime(); }

// Gathering waits for the first use and also looks up the track. Until then _track is null and the
// lake's height plays no part in floorBelow.
SceneryOccluders& CameraController::scenery() {
    if (!_scenery.gathered()) {
        _scenery.gather(engine());
        _track = engine().FindObjectOfType<TrackBuilder>();
    }
    return _scenery;
}

std::optional<float> CameraController::surfaceHit(const glm::vec3& origin, const glm::vec3& direction,
                                                  float length) const {
    auto* physics = engine().system<Physics>();
    RaycastHit hit;
    if (!physics || !physics->Raycast(origin, direction, length, hit, surfaceMask(engine()))) return std::nullopt;
    return hit.distance;
}

// A solid surface met before any kill volume gives no result, so a car dropping onto a bridge over
// water does not count as falling in.
std::optional<float> CameraController::waterBelow(const glm::vec3& point, float reach) const {
    auto* physics = engine().system<Physics>();
    if (!physics) return std::nullopt;
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    glm::vec3 from = point;
    float left = reach;
    // Through checkpoints and other triggers down to the first kill volume or solid surface.
    for (int k = 0; k < 4 && left > 0.0f; ++k) {
        RaycastHit hit;
        if (!physics->Raycast(from, down, left, hit, surfaceMask(engine()), QueryTriggers::Collide)) break;
        // This test comes before the trigger test, so a kill volume ends the search whether or not
        // its collider is a trigger.
        if (hit.collider->gameObject().GetComponent<DeathGround>()) return hit.point.y;
        if (!hit.collider->isTrigger) return std::nullopt;
        // Restarting 0.01 below the hit keeps the next ray from meeting the same trigger face
        // again. With a reach of 6 and a checkpoint 2 below, 3.99 remains.
        from = hit.point + down * 0.01f;
        left -= hit.distance + 0.01f;
    }
    return std::nullopt;
}

std::optional<float> CameraController::floorBelow(const glm::vec3& point, float above) const {
    std::optional<float> floor;
    // Starting above the point finds ground that the point has already sunk beneath. The reach
    // then still extends 100 units below the point itself.
    const glm::vec3 top = point + glm::vec3(0.0f, above, 0.0f);
    const float reach = above + 100.0f;
    if (auto ground = surfaceHit(top, {0.0f, -1.0f, 0.0f}, reach)) floor = top.y - *ground;
    if (auto water = waterBelow(top, reach)) floor = std::max(floor.value_or(*water), *water);
    if (_track && _track->waterHeight && (!floor || *floor < *_track->waterHeight)) floor = *_track->waterHeight;
    return floor;
}

void CameraController::watchFalls(Transform* car, float dt) {
    // Called for its side effect: _track has to be looked up before the lake test below.
    scenery();
    if (car != _watched) {
        _watched = car;
        _respawnSubscription = {};
        // The handler only raises a flag. The fade and the rig's jump wait for the next update, so
        // they happen at the rig's own moment.
        if (auto* controller = car ? car->gameObject().GetComponent<SolidController>() : nullptr)
            _respawnSubscription = controller->OnRespawn.Subscribe([this] { _respawned = true; });
        // Without this the height difference between the old and the new car would be read as a
        // drop.
        if (car) _lastHeight = car->position().y;
    }
    bool falling = false;
    if (car) {
        const glm::vec3 p = car->position();
        // A fall of 0.05 in a step of 0.02 s is 2.5 units per second and counts as dropping. A
        // zero step never does, which also avoids the division.
        const bool dropping = dt > 0.0f && (_lastHeight - p.y) / dt > fallingSpeed;
        _lastHeight = p.y;
        const bool underLake = _track && _track->waterHeight && p.y < *_track->waterHeight;
        // Below the lake's surface the speed does not matter. Elsewhere the ray is cast only for a
        // car that is dropping.
        falling = underLake || (dropping && waterBelow(p, FallWatchDistance));
    }
    // A respawn outranks a fall still being detected: the screen goes fully black, stays so for
    // the hold time, then clears. A fall that ends without a respawn normally has no hold to wait
    // for and clears from whatever level it had reached.
    if (_respawned) {
        _respawned = false;
        _fadeAlpha = 1.0f;
        _fadeHold = FadeHoldSeconds;
        OnTargetRespawned();
    } else if (falling) {
        _fadeAlpha = FadeOutSeconds > 0.0f ? std::min(1.0f, _fadeAlpha + dt / FadeOutSeconds) : 1.0f;
    } else if (_fadeHold > 0.0f) {
        _fadeHold -= dt;
    } else if (_fadeAlpha > 0.0f) {
        _fadeAlpha = FadeInSeconds > 0.0f ? std::max(0.0f, _fadeAlpha - dt / FadeInSeconds) : 0.0f;
    }
    // The level is kept even when the rig has no fade image, because SightOf depends on it.
    if (_fadeImage) _fadeImage->color.a = _fadeAlpha;
}

CarSight CameraController::SightOf(const Transform& car) {
    if (_fadeAlpha >= 0.5f) return CarSight::ScreenFaded;
    const Camera& view = camera();
    const glm::vec3 screen = view.WorldToScreenPoint(car.position());
    const glm::vec2 size = engine().screenSize();
    // The depth test is needed because a point behind the eye can still project to coordinates
    // inside the screen.
    if (screen.z <= view.nearClipPlane || screen.x < 0 || screen.y < 0 || screen.x > size.x || screen.y > size.y)
        return CarSight::OutOfFrame;
    // Its middle, or else its roof over a low wall or bank in front.
    CarSight sight = CarSight::Shown;
    // When both points are blocked, the reason returned is the one found for the roof.
    for (const glm::vec3& target : {car.position(), car.position() + car.up() * 0.6f}) {
        sight = sightLine(car, target);
        if (sight == CarSight::Shown) break;
    }
    return sight;
}

CarSight CameraController::sightLine(const Transform& car, const glm::vec3& target) {
    const Camera& view = camera();
    // A straight view sees along its rays from the eye; an orthographic one along its forward.
    const glm::vec3 forward = view.transform().forward();
    // For an orthographic view the eye is the target slid back onto the camera's plane. With the
    // camera at the origin looking along +z, a target at (3, 0, 20) is seen from (3, 0, 0).
    const glm::vec3 eye = view.orthographic ? target - forward * glm::dot(target - view.transform().position(), forward)
                                            : view.transform().position();
    const float length = glm::distance(eye, target);
    // Eye and target coincide, so nothing can be between them and there is no direction to
    // normalise.
    if (length < 1e-4f) return CarSight::Shown;
    const glm::vec3 direction = (target - eye) / length;
    // Other cars do not count: racing side by side they overlap in any view, and no camera rule
    // could help it.
    if (auto* physics = engine().system<Physics>()) {
        RaycastHit hit;
        const std::uint32_t mask = AllLayers & ~bitOf(engine(), "Ignore Raycast") & ~bitOf(engine(), "Actors");
        if (physics->Raycast(eye, direction, length, hit, mask) && !partOf(hit.collider->gameObject(), car))
            return CarSight::BehindSurface;
    }
    // Scenery is searched from the car back toward the eye, and only once no solid surface blocks
    // the view, so BehindSurface wins when both are in the way.
    return scenery().firstHit(target, -direction, length, true) ? CarSight::BehindScenery : CarSight::Shown;
}

}  // namespace dirtline

namespace dirtline {

// Moves in equal steps and stops exactly at 0 or 1. With 0.3 s and a step of 0.02 s each update
// adds about 0.067, so the full look takes 15 updates. A time of zero or less switches at once,
// and a missing car eases the look out.
float CameraController::boostShare(const Transform* car, float dt) {
    const auto* controller = car ? car->gameObject().GetComponent<BaseController>() : nullptr;
    const float wanted = controller && controller->boostPushing() ? 1.0f : 0.0f;
    const float step = BoostEaseSeconds > 0.0f ? dt / BoostEaseSeconds : 1.0f;
    _boostShare = wanted > _boostShare ? std::min(wanted, _boostShare + step) : std::max(wanted, _boostShare - step);
    return _boostShare;
}

}  // namespace dirtline
