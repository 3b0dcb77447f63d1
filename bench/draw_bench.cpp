// Drawing the "Canada" race through SDL's offscreen driver (Mesa's software renderer where there is
// no GPU), at 1280x720 unless `--size` names another window: 300 race frames with the autopilot
// driving, timed from the first frame after a warm-up. Prints frames per second, the process's CPU
// time a frame (every thread's, the software renderer's included) and the game logic's share of
// the frame time (time outside the renderer's onDraw over the total).
//
// Two runs: the race scene as it is, and the same race with stand-in dressing in the places the
// track's visible dressing will take (visible road and verge from the track's colliders, a wide
// ground grid, trees along the track, a body on each car), so the drawing has a race's load.
// Each run starts from a fresh profile, so the graphics setting is Auto unless `--quality` holds
// it at High or Low, with seed 7; the line of each names the window's size and the level it ended
// at; each is the fastest of three runs. Run it as the target runs the game, on two cores:
//   taskset -c 0,1 env LP_NUM_THREADS=2 build/bench/draw_bench
// (bench/figures.sh does); the first line says how many cores the process may use.
//
//   build/bench/draw_bench [--size WxH] [--quality auto|high|low] [frames] [trees]
//                          [screenshot.png of the dressed race's last frame]
#include <sched.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/Autopilot.h"
#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/app/Window.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "vehicles/BaseController.h"

namespace {

using namespace dirtline;

void addBox(Mesh& mesh, glm::vec3 center, glm::vec3 size, Color color) {
    Mesh cube;
    const glm::vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (glm::vec3 n : normals) {
        glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::vec3 u = glm::cross(n, v);
        auto base = static_cast<std::uint32_t>(cube.vertices.size());
        for (glm::vec3 c : {n - u - v, n - u + v, n + u + v, n + u - v}) {
            cube.vertices.push_back(c * 0.5f);
            cube.normals.push_back(n);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) cube.triangles.push_back(base + i);
    }
    mesh.append(cube, glm::scale(glm::translate(glm::mat4(1.0f), center), size), color);
}

std::shared_ptr<Mesh> tree() {
    auto mesh = std::make_shared<Mesh>();
    addBox(*mesh, {0, 1, 0}, {0.5f, 2, 0.5f}, Color(0.4f, 0.26f, 0.13f, 1));
    Mesh cone;
    constexpr int sides = 8;
    cone.vertices.push_back({0, 9, 0});
    for (int i = 0; i < sides; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / sides;
        cone.vertices.push_back({2.2f * std::sin(a), 2, 2.2f * std::cos(a)});
    }
    for (std::uint32_t i = 0; i < sides; ++i) {
        std::uint32_t a = 1 + i, b = 1 + (i + 1) % sides;
        cone.triangles.insert(cone.triangles.end(), {0, a, b});  // clockwise seen from outside
    }
    cone.RecalculateNormals();
    mesh->append(cone, glm::mat4(1.0f), Color(0.13f, 0.42f, 0.18f, 1));
    return mesh;
}

std::shared_ptr<Mesh> carBody() {
    auto mesh = std::make_shared<Mesh>();
    addBox(*mesh, {0, 0.1f, 0}, {1.6f, 0.6f, 2.8f}, Color(0.85f, 0.55f, 0.1f, 1));
    addBox(*mesh, {0, 0.6f, -0.2f}, {1.2f, 0.5f, 1.2f}, Color(0.2f, 0.2f, 0.25f, 1));
    for (float x : {-0.9f, 0.9f})
        for (float z : {-1.0f, 1.0f}) addBox(*mesh, {x, -0.3f, z}, {0.3f, 0.7f, 0.7f}, Color(0.1f, 0.1f, 0.1f, 1));
    return mesh;
}

std::shared_ptr<Mesh> groundGrid(glm::vec3 center, float size, int cells) {
    auto mesh = std::make_shared<Mesh>();
    const float step = size / static_cast<float>(cells);
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c) {
            float x = center.x - size / 2 + static_cast<float>(c) * step, z = center.z - size / 2 + static_cast<float>(r) * step;
            mesh->vertices.push_back({x, center.y + 0.3f * std::sin(x * 0.05f) * std::cos(z * 0.04f), z});
            mesh->colors.push_back(Color(0.33f, 0.5f, 0.22f, 1));
        }
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c) {
            std::uint32_t a = static_cast<std::uint32_t>(r * (cells + 1) + c), b = a + 1,
                          d = a + static_cast<std::uint32_t>(cells + 1), e = d + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, d, e, a, e, b});
        }
    mesh->RecalculateNormals();
    return mesh;
}

// Ground only receives shadows: as a caster it would fill the whole shadow map for nothing.
void show(GameObject& o, std::shared_ptr<Mesh> mesh, bool castShadows = true) {
    o.AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o.AddComponent<MeshRenderer>()->castShadows = castShadows;
}

int dress(Engine& engine, int trees) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    std::vector<glm::vec3> verge;
    for (MeshCollider* collider : engine.FindObjectsOfType<MeshCollider>()) {
        GameObject& o = collider->gameObject();
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = collider->vertices;
        for (int i : collider->triangles) mesh->triangles.push_back(static_cast<std::uint32_t>(i));
        mesh->RecalculateNormals();
        const bool offRoad = o.CompareTag("OffRoad");
        mesh->colors.assign(mesh->vertices.size(), offRoad ? Color(0.45f, 0.55f, 0.25f, 1) : Color(0.55f, 0.42f, 0.3f, 1));
        for (const glm::vec3& v : collider->vertices) {
            glm::vec3 w = o.transform().TransformPoint(v);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
            if (offRoad) verge.push_back(w);
        }
        show(o, mesh, false);
    }
    GameObject& ground = engine.CreateGameObject("BenchGround");
    show(ground, groundGrid({(lo.x + hi.x) / 2, lo.y - 0.3f, (lo.z + hi.z) / 2}, 1000.0f, 64), false);

    engine.system<ModelLibrary>()->add("benchTree", tree());
    int placed = 0;
    for (std::size_t i = 0; placed < trees && !verge.empty(); i += 7, ++placed) {
        glm::vec3 p = verge[(i * 2654435761u) % verge.size()];
        GameObject& t = engine.CreateGameObject("BenchTree");
        t.transform().localPosition = p + glm::vec3(0, -0.1f, 0);
        t.transform().localScale = glm::vec3(0.8f + 0.4f * static_cast<float>(i % 5) / 4.0f);
        t.AddComponent<MeshFilter>()->model = "benchTree";
        t.AddComponent<MeshRenderer>();
    }
    auto body = carBody();
    for (BaseController* car : engine.FindObjectsOfType<BaseController>())
        if (!car->gameObject().GetComponent<MeshFilter>()) show(car->gameObject(), body);
    return placed;
}

struct Measured {
    double fps = 0, cpuMs = 0, logicShare = 0, drawMs = 0;
    int drawCalls = 0;
    unsigned long long triangles = 0;
    int trees = -1;    // placed, or -1 undressed
    bool low = false;  // the level the run ended at
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Options {
    glm::ivec2 size{1280, 720};
    std::optional<RenderQuality::Mode> quality;  // unset: the fresh profile's Auto
    int frames = 300, trees = 600;
    const char* screenshot = nullptr;
};

bool race(const Options& options, int trees, Measured& out, const char* screenshot = nullptr) {
    const int frames = options.frames;
    EngineConfig config;
    config.headless = false;
    config.screenSize = glm::vec2(options.size);
    config.persistentDataPath = std::filesystem::temp_directory_path() / "dirtline-draw-bench";
    std::filesystem::remove_all(config.persistentDataPath);
    std::filesystem::create_directories(config.persistentDataPath);
    std::unique_ptr<Engine> owned;
    try {
        owned = std::make_unique<Engine>(config);
    } catch (const WindowError& e) {
        std::printf("no GL context: %s\n", e.what());
        return false;
    }
    Engine& engine = *owned;
    registerGameComponents(engine);
    Random::seed(7);
    AutoplayRace autoplay;
    autoplay.settings.scene = "Canada";
    if (autoplay.prepare(engine) || !engine.scenes().loadNow("Preload")) return false;
    if (std::string error = autoplay.enterRace(engine); !error.empty()) {
        std::printf("%s\n", error.c_str());
        return false;
    }
    RenderQuality* quality = engine.system<RenderQuality>();
    if (quality && options.quality) quality->setMode(*options.quality);
    Autopilot autopilot(engine);
    for (int i = 0; i < 5; ++i) {
        autopilot.step();
        engine.frame();
    }
    int placed = trees >= 0 ? dress(engine, trees) : 0;
    for (int i = 0; i < 30; ++i) {
        autopilot.step();
        engine.frame();
    }
    Renderer& renderer = *engine.system<Renderer>();
    renderer.setKeepFrames(screenshot != nullptr);
    const double drawnBefore = renderer.stats().totalDrawSeconds();
    const double cpuBefore = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        autopilot.step();
        engine.frame();
    }
    out.cpuMs = (processCpuSeconds() - cpuBefore) / frames * 1000.0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double drawn = renderer.stats().totalDrawSeconds() - drawnBefore;
    out.fps = frames / wall;
    out.logicShare = (wall - drawn) / wall;
    out.drawMs = drawn / frames * 1000.0;
    out.drawCalls = renderer.stats().last().counters.drawCalls;
    out.triangles = renderer.stats().last().counters.triangles;
    out.trees = trees >= 0 ? placed : -1;
    out.low = quality && quality->level() == RenderQuality::Level::Low;
    if (screenshot) renderer.saveScreenshot(screenshot);
    return true;
}

void print(const Options& options, const char* title, const Measured& m) {
    const std::string titled = std::string(title) + " at " + std::to_string(options.size.x) + "x" + std::to_string(options.size.y);
    std::printf("%-44s %7.1f fps  cpu %6.2f ms/frame  logic %4.1f %%  drawing %6.2f ms/frame  %4d draw calls  %7llu triangles",
                titled.c_str(), m.fps, m.cpuMs, m.logicShare * 100.0, m.drawMs, m.drawCalls, m.triangles);
    if (m.trees >= 0) std::printf("  (%d trees)", m.trees);
    const char* level = m.low ? "Low" : "High";
    if (options.quality) std::printf("  (%s)\n", level);
    else std::printf("  (Auto at %s)\n", level);
}

// The fastest of three runs: a shared machine only ever slows a run down.
bool best(const Options& options, int trees, Measured& out, const char* screenshot = nullptr) {
    for (int run = 0; run < 3; ++run) {
        Measured m;
        if (!race(options, trees, m, run == 2 ? screenshot : nullptr)) return false;
        if (m.fps > out.fps) out = m;
    }
    return true;
}

// A bad argument ends the run with a line naming it, so a script never records a default's figure
// under another size's name.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--size" || arg == "--quality") && i + 1 >= argc) {
            std::fprintf(stderr, "draw_bench: %s needs a value\n", arg.c_str());
            return std::nullopt;
        }
        if (arg == "--size") {
            const std::string value = argv[++i];
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(value.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "draw_bench: --size \"%s\" is not WIDTHxHEIGHT (16 to 8192 each)\n", value.c_str());
                return std::nullopt;
            }
            options.size = {w, h};
        } else if (arg == "--quality") {
            const std::string value = argv[++i];
            if (value == "auto") options.quality.reset();
            else if (value == "high") options.quality = RenderQuality::Mode::High;
            else if (value == "low") options.quality = RenderQuality::Mode::Low;
            else {
                std::fprintf(stderr, "draw_bench: --quality \"%s\" is not auto, high or low\n", value.c_str());
                return std::nullopt;
            }
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() > 0) options.frames = std::max(1, std::atoi(positional[0]));
    if (positional.size() > 1) options.trees = std::max(0, std::atoi(positional[1]));
    if (positional.size() > 2) options.screenshot = positional[2];
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) return 2;
    const Options& options = *parsed;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        std::filesystem::path runtime = std::filesystem::temp_directory_path() / "dirtline-draw-bench-runtime";
        std::filesystem::create_directories(runtime);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    Log::setEcho(false);
    Log::setEchoInfo(false);
    cpu_set_t cores;
    const int usable = sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : -1;
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("cores: %d usable, LP_NUM_THREADS=%s\n", usable, threads ? threads : "unset");
    std::printf("Canada at %dx%d, %d frames, offscreen driver\n", options.size.x, options.size.y, options.frames);
    Measured plain, dressed;
    if (!best(options, -1, plain)) return 1;
    print(options, "Canada as it is", plain);
    if (!best(options, options.trees, dressed, options.screenshot)) return 1;
    print(options, "Canada with stand-in dressing", dressed);
    std::printf("race target 31 fps: %s\n", dressed.fps >= 31.0 ? "held" : "NOT held");
    return 0;
}
