// Save store against bare file I/O on the same 16-byte file ("Cash" = an int).
//
// Each store operation runs beside the raw work it stands for: open / write 16 bytes / close for
// a save, open / read / close for a load. The store's save does more than its baseline by design:
// it reads the existing file to keep records with other tags, writes a temporary file, fsyncs it
// and renames it over the key's file. The raw baseline does none of that, so the save ratio is
// mostly the price of crash safety; RawAtomicSaveInt does the temp-file + fsync + rename dance by
// hand to show how much of it. The scratch folder is under the system temp directory ($TMPDIR or
// /tmp), so fsync costs whatever that file system makes it cost.
//
// A reporter wrapping the console one records each run's real time, and the two ratios are
// printed after the table.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "profile/SaveStore.h"

namespace {

namespace fs = std::filesystem;
using dirtline::SaveStore;

const fs::path& scratch() {
    static const fs::path folder =
        fs::temp_directory_path() / ("dirtline-store-bench-" + std::to_string(::getpid()));
    return folder;
}

const std::vector<std::uint8_t>& cashFile() {
    static const std::vector<std::uint8_t> bytes = SaveStore::Encode<std::int32_t>(1000);
    return bytes;
}

fs::path rawFile() {
    fs::create_directories(scratch() / "raw");
    return scratch() / "raw" / "Cash";
}

bool writeRaw(const char* path, const std::vector<std::uint8_t>& bytes, int extraFlags = O_TRUNC) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | extraFlags, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && ok;
}

void StoreSaveInt(benchmark::State& state) {
    SaveStore store(scratch() / "store");
    std::int32_t value = 0;
    for (auto _ : state) store.Save(value++, "Cash");
}
BENCHMARK(StoreSaveInt);

void RawSaveInt(benchmark::State& state) {
    const std::string path = rawFile().string();
    for (auto _ : state) {
        if (!writeRaw(path.c_str(), cashFile())) {
            state.SkipWithError("raw write failed");
            break;
        }
    }
}
BENCHMARK(RawSaveInt);

// Reference only, not part of the ratios: the same durability steps as the store, minus the store.
void RawAtomicSaveInt(benchmark::State& state) {
    const std::string path = rawFile().string();
    const std::string temp = path + ".tmp";
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, cashFile().data(), cashFile().size()) == 16 && ::fsync(fd) == 0;
        if (fd >= 0) ok = ::close(fd) == 0 && ok;
        if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
            state.SkipWithError("raw atomic write failed");
            break;
        }
    }
}
BENCHMARK(RawAtomicSaveInt);

void StoreLoadInt(benchmark::State& state) {
    SaveStore store(scratch() / "store");
    store.Save(1000, "Cash");
    for (auto _ : state) benchmark::DoNotOptimize(store.Load<std::int32_t>("Cash"));
}
BENCHMARK(StoreLoadInt);

void RawLoadInt(benchmark::State& state) {
    const std::string path = rawFile().string();
    if (!writeRaw(path.c_str(), cashFile())) {
        state.SkipWithError("raw write failed");
        return;
    }
    std::uint8_t buffer[64];
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = fd >= 0 ? ::read(fd, buffer, sizeof buffer) : -1;
        if (fd >= 0) ::close(fd);
        if (got != 16) {
            state.SkipWithError("raw read failed");
            break;
        }
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RawLoadInt);

// Prints through the console reporter and keeps the mean real time per benchmark (over
// repetitions, when asked for), leaving out aggregates and runs that failed.
class RecordingReporter : public benchmark::BenchmarkReporter {
public:
    RecordingReporter()
        : _console(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                           : benchmark::ConsoleReporter::OO_Tabular) {}

    bool ReportContext(const Context& context) override { return _console.ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Sum& sum = _times[run.run_name.function_name];
            sum.total += run.GetAdjustedRealTime();
            ++sum.count;
        }
        _console.ReportRuns(runs);
    }

    void Finalize() override { _console.Finalize(); }

    std::optional<double> realTime(const std::string& name) const {
        auto it = _times.find(name);
        if (it == _times.end()) return std::nullopt;
        return it->second.total / it->second.count;
    }

private:
    struct Sum {
        double total = 0;
        int count = 0;
    };
    benchmark::ConsoleReporter _console;
    std::map<std::string, Sum> _times;
};

void printRatio(const RecordingReporter& reporter, const char* label, const char* store, const char* raw) {
    std::optional<double> a = reporter.realTime(store);
    std::optional<double> b = reporter.realTime(raw);
    if (a && b && *b > 0)
        std::printf("ratio store/raw %s: %.2f\n", label, *a / *b);
    else
        std::printf("ratio store/raw %s: n/a (%s or %s did not run)\n", label, store, raw);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fs::remove_all(scratch());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
    std::fflush(stdout);
    printRatio(reporter, "save", "StoreSaveInt", "RawSaveInt");
    printRatio(reporter, "load", "StoreLoadInt", "RawLoadInt");
    return 0;
}
