// Cost of one durable settings write and one read on the file store, with per-call
// percentiles (the mean hides the occasional slow commit).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/store/sqlite_store.h"

namespace {

class TempStoreFile {
public:
    TempStoreFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~TempStoreFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return (dir_ / "settings.db").string(); }

private:
    std::filesystem::path dir_;
};

// Reports p50, p99 and the worst of the samples (in the unit named), next to
// benchmark's own mean. Each sample includes one pair of clock reads (some 20 ns).
void report_percentiles(benchmark::State& state, std::vector<double>& samples, const std::string& unit) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples.at(std::size_t(q * double(samples.size() - 1))); };
    state.counters["p50_" + unit] = at(0.50);
    state.counters["p99_" + unit] = at(0.99);
    state.counters["max_" + unit] = samples.back();
}

void BM_StoreDurableWrite(benchmark::State& state) {
    TempStoreFile file;
    vt::SqliteStore store(file.path());
    if (!store.durable()) {
        state.SkipWithError("no store file");
        return;
    }
    // A settings file of realistic size: the keys a played-through game holds.
    for (int i = 0; i < 60; ++i) store.set_int("Key" + std::to_string(i), i);
    std::vector<double> samples;
    samples.reserve(1 << 20);
    int value = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        store.set_int("TotalCoins", ++value);
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1e6);
    }
    report_percentiles(state, samples, "us");
}
BENCHMARK(BM_StoreDurableWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_StoreRead(benchmark::State& state) {
    TempStoreFile file;
    vt::SqliteStore store(file.path());
    for (int i = 0; i < 60; ++i) store.set_int("Key" + std::to_string(i), i);
    const std::string key = "Key17";
    std::vector<double> samples;
    samples.reserve(1 << 22);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store.get_int(key));
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        if (samples.size() < samples.capacity()) samples.push_back(s * 1e9);
    }
    report_percentiles(state, samples, "ns");
}
BENCHMARK(BM_StoreRead)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace
