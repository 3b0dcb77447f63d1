/*
 * Backs the engine tests' components: one call log shared by the whole process, a config with a
 * fresh save folder, and registration that ranks EarlyRecorder ahead of Recorder.
 */
#include "support/TestComponents.h"

#include "support/TestSupport.h"

namespace dirtline::test {

// Nothing here empties the log, so entries from an earlier test in the same process stay until a
// caller clears them.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

EngineConfig testConfig(const std::string& name) {
    EngineConfig config;
    config.dataDir = DIRTLINE_TEST_DATA_DIR;
    config.persistentDataPath = freshFolder(name);
    return config;
}

void registerTestComponents(Engine& engine) {
    engine.registry().add<EarlyRecorder>();
    engine.registry().setExecutionOrder<EarlyRecorder>(-10);
    engine.registry().add<Recorder>();
    engine.registry().add<Holder>();
}

std::vector<std::string> filtered(const std::string& fragment) {
    std::vector<std::string> out;
    for (const std::string& e : journal())
        if (e.find(fragment) != std::string::npos) out.push_back(e);
    return out;
}

}  // namespace dirtline::test
