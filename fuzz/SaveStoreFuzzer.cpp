// libFuzzer target: every input is a whole save file handed to the store's decoder.
#include <cstdint>
#include <cstdio>
#include <span>

#include "SaveStoreCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dirtline::Log::setEcho(false);
    dirtline::Log::setEchoInfo(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem = dirtline::fuzz::checkFile(std::span<const std::uint8_t>(data, size));
    if (!problem.empty()) {
        std::fprintf(stderr, "save store check failed: %s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
