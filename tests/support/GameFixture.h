#pragma once
// An engine on the game's own data with the game's components, and a fresh save folder.
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "profile/SaveStore.h"

namespace dirtline::test {

class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(const char* folder = "game") : saveFolder(freshFolder(folder)) { Log::clear(); }

    // A new application start on the same save folder, through the given file operations (which
    // must outlive the engine) or the system's.
    Engine& start(FileOps& files = FileOps::system()) {
        engine.reset();
        EngineConfig config;
        config.persistentDataPath = saveFolder;
        config.files = &files;
        engine = std::make_unique<Engine>(config);
        registerGameComponents(*engine);
        return *engine;
    }
    // Starts the application at the boot scene and runs until the main menu has had its first frame.
    Engine& boot(FileOps& files = FileOps::system()) {
        start(files);
        EXPECT_TRUE(engine->scenes().loadNow("Preload"));
        engine->runFrames(2);
        EXPECT_EQ(engine->scenes().activeSceneName(), "Main_Menu");
        return *engine;
    }
    SaveStore store() const { return SaveStore(saveFolder); }

    // A mouse press and release at the centre of the widget at `path`, then one frame.
    void click(const std::string& path) {
        GameObject* widget = engine->Find(path);
        ASSERT_NE(widget, nullptr) << path;
        UiSystem& ui = *engine->system<UiSystem>();
        std::optional<glm::vec2> centre = ui.screenCenter(*widget);
        ASSERT_TRUE(centre) << path;
        ui.queuePointerMove(-1, *centre);
        ui.queuePointerDown(-1, *centre);
        ui.queuePointerUp(-1, *centre);
        engine->frame();
    }
    template <class T>
    T& get(const std::string& path) {
        GameObject* o = engine->FindIncludingInactive(path);
        if (!o || !o->GetComponent<T>()) throw std::runtime_error("no " + std::string(T::TypeName) + " at " + path);
        return *o->GetComponent<T>();
    }

    std::filesystem::path saveFolder;
    std::unique_ptr<Engine> engine;
};

}  // namespace dirtline::test
