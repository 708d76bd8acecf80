// Cost of one durable settings write and one read on the file store, with per-call
// percentiles (the mean hides the occasional slow commit), each beside the same call
// made on SQLite directly in this program: an upsert into the same table in the same
// journal mode, and a point select, so the summary reads as what the store adds.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/ratio_report.h"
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

// One call timed per iteration, its time the iteration's (manual time) and a sample.
template <class F>
void time_each(benchmark::State& state, std::vector<double>& samples, double scale, F&& call) {
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        call();
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        if (samples.size() < samples.capacity()) samples.push_back(s * scale);
    }
}

// The baseline: a settings file as the store keeps it (the same table, write-ahead log,
// normal sync), written and read through one prepared statement each, nothing else.
class RawSettings {
public:
    explicit RawSettings(const std::string& path) {
        ok_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
              exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                   "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                   " ival INTEGER, fval, sval TEXT) WITHOUT ROWID") &&
              sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, type, ival) VALUES(?1, 1, ?2)", -1, &put_,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "SELECT ival FROM kv WHERE key = ?1", -1, &get_, nullptr) == SQLITE_OK;
    }
    ~RawSettings() {
        sqlite3_finalize(put_);
        sqlite3_finalize(get_);
        sqlite3_close(db_);
    }
    bool durable() const { return ok_; }
    bool set_int(const std::string& key, int v) {
        sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(put_, 2, v);
        const bool done = sqlite3_step(put_) == SQLITE_DONE;
        sqlite3_reset(put_);
        return done;
    }
    int get_int(const std::string& key) {
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int v = sqlite3_step(get_) == SQLITE_ROW ? sqlite3_column_int(get_, 0) : 0;
        sqlite3_reset(get_);
        return v;
    }

private:
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    bool ok_ = false;
};

// A settings file of realistic size (the keys a played-through game holds), then one
// write of the coins per iteration.
template <class Settings>
void writes(benchmark::State& state) {
    TempStoreFile file;
    Settings db(file.path());
    if (!db.durable()) {
        state.SkipWithError("no settings file");
        return;
    }
    for (int i = 0; i < 60; ++i) db.set_int("Key" + std::to_string(i), i);
    std::vector<double> samples;
    samples.reserve(1 << 20);
    int value = 0;
    time_each(state, samples, 1e6, [&] { db.set_int("TotalCoins", ++value); });
    report_percentiles(state, samples, "us");
}

// The same file, one read of a key per iteration.
template <class Settings>
void reads(benchmark::State& state) {
    TempStoreFile file;
    Settings db(file.path());
    for (int i = 0; i < 60; ++i) db.set_int("Key" + std::to_string(i), i);
    const std::string key = "Key17";
    std::vector<double> samples;
    samples.reserve(1 << 22);
    time_each(state, samples, 1e9, [&] { benchmark::DoNotOptimize(db.get_int(key)); });
    report_percentiles(state, samples, "ns");
}

void BM_RawSqliteUpsert(benchmark::State& state) { writes<RawSettings>(state); }
BENCHMARK(BM_RawSqliteUpsert)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawSqliteSelect(benchmark::State& state) { reads<RawSettings>(state); }
BENCHMARK(BM_RawSqliteSelect)->UseManualTime()->Unit(benchmark::kNanosecond);

void BM_StoreDurableWrite(benchmark::State& state) { writes<vt::SqliteStore>(state); }
BENCHMARK(BM_StoreDurableWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_StoreRead(benchmark::State& state) { reads<vt::SqliteStore>(state); }
BENCHMARK(BM_StoreRead)->UseManualTime()->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    auto baseline = [](const std::string& figure) -> std::string {
        if (figure.rfind("BM_StoreDurableWrite", 0) == 0) return "BM_RawSqliteUpsert";
        if (figure.rfind("BM_StoreRead", 0) == 0) return "BM_RawSqliteSelect";
        return "";
    };
    return vt::bench::run_with_ratios(
        argc, argv, {.baseline_of = baseline, .real_time = true, .columns = {"p50_us", "p99_us", "p50_ns", "p99_ns"}});
}
