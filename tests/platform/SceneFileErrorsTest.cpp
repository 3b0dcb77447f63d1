// Scene files broken in their structure (the top, an object's own keys, a component without a
// type, a fault inside a child): each mistake gets one message naming the file and the place, and
// whatever is sound still loads.
#include <gtest/gtest.h>

#include "support/TestComponents.h"
#include "platform/scene/SceneManager.h"

namespace dirtline::test {
namespace {

TEST(SceneFileErrorsTest, EachStructuralMistakeNamesTheFileAndThePlace) {
    struct {
        const char* scene;
        std::vector<std::string> messages;
    } cases[] = {
        {"BadTop", {"BadTop.json: expected a JSON object at the top"}},
        {"BadTopKeys", {"BadTopKeys.json: unknown key 'camera'", "BadTopKeys.json: 'objects' must be an array"}},
        {"BadObjectKeys",
         {"BadObjectKeys.json: object 'Tagged': 'tag' must be a string",
          "BadObjectKeys.json: object 'Tagged': 'active' must be a bool",
          "BadObjectKeys.json: object 'Lists': 'components' must be an array",
          "BadObjectKeys.json: object 'Lists': 'children' must be an array",
          "BadObjectKeys.json: object 2: 'name' must be a string",
          "BadObjectKeys.json: object 3: expected an object description, got string",
          "BadObjectKeys.json: object 'Parent': a component needs a \"type\" string",
          "BadObjectKeys.json: object 'Parent/Child', component Recorder, field 'value': expected a 32-bit integer, got boolean"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Engine engine(testConfig("scene-file-errors"));
        registerTestComponents(engine);
        Log::clear();
        engine.scenes().loadNow(c.scene);
        for (const std::string& message : c.messages)
            EXPECT_TRUE(Log::contains(LogLevel::Error, message)) << message;
        std::string all;
        for (const LogEntry& entry : Log::entries()) all += entry.text + "\n";
        EXPECT_EQ(Log::entries().size(), c.messages.size()) << all;
    }
}

}  // namespace
}  // namespace dirtline::test
