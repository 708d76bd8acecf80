#pragma once
// The main() of every benchmark program here. It runs the program's figures in rounds
// (5 repetitions in random interleaved order unless the command line sets repetitions),
// so that a slow spell of a shared machine touches a baseline as much as the figures
// compared with it, and prints after Google Benchmark's table the median of each
// figure beside the median of its baseline, both measured in this run: the ratio reads
// the same on any machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Made by CMake for each program (vt_register_linked): the component types of the
// modules it links, registered before any figure runs, as the host does at start-up.
void vt_register_linked_types();

namespace vt::bench {

struct Median {
    double ns = 0;                            // per iteration
    std::map<std::string, double> counters;  // the median round's counters
};
using Medians = std::map<std::string, Median>;

struct RatioOptions {
    // The baseline a figure is read against, "" for none (the baselines themselves). A
    // name without arguments also matches the run of that name with arguments
    // ("BM_X" is "BM_X/manual_time").
    std::function<std::string(const std::string& figure)> baseline_of = nullptr;
    // CPU time, which a wait for a busy core does not inflate; real time for figures
    // that time themselves (manual time: a durable write waits for the disk).
    bool real_time = false;
    std::vector<std::string> columns = {};      // counters printed beside the ratio
    std::function<void(const Medians&)> more = nullptr;  // printed after the table
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(RatioOptions o) : options_(std::move(o)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!median && r.run_type != Run::RT_Iteration) continue;
            const double t = options_.real_time ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
            const double ns = t / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            Rounds& e = rounds_[r.run_name.str()];
            if (median) e.median_ns = ns;
            else e.ns.push_back(ns);
            for (const auto& [name, c] : r.counters) e.counters[name] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        Medians medians;
        for (const auto& [name, e] : rounds_) medians[name] = Median{e.median(), e.counters};
        std::printf("\n%-48s %12s %-24s %9s", "median of the rounds", "time (us)", "baseline", "ratio");
        for (const std::string& c : options_.columns) std::printf(" %16s", c.c_str());
        std::printf("\n");
        for (const auto& [name, m] : medians) {
            const std::string base = options_.baseline_of ? options_.baseline_of(name) : std::string();
            auto b = medians.find(base);
            if (b == medians.end() && !base.empty()) {
                b = medians.lower_bound(base + "/");
                if (b != medians.end() && b->first.rfind(base + "/", 0) != 0) b = medians.end();
            }
            std::printf("%-48s %12.2f %-24s", name.c_str(), m.ns / 1e3, base.c_str());
            if (b != medians.end() && b->second.ns > 0) std::printf(" %9.2f", m.ns / b->second.ns);
            else std::printf(" %9s", "");
            for (const std::string& c : options_.columns) {
                auto it = m.counters.find(c);
                if (it != m.counters.end()) std::printf(" %16.2f", it->second);
                else std::printf(" %16s", "");
            }
            std::printf("\n");
        }
        if (options_.more) options_.more(medians);
    }

private:
    struct Rounds {
        double median_ns = 0;  // the aggregate, when Google Benchmark computed one
        std::vector<double> ns;
        std::map<std::string, double> counters;
        double median() const {
            if (median_ns > 0 || ns.empty()) return median_ns;
            std::vector<double> v = ns;
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        }
    };
    RatioOptions options_;
    std::map<std::string, Rounds> rounds_;
};

inline int run_with_ratios(int argc, char** argv, RatioOptions options) {
    vt_register_linked_types();
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5", mix = "--benchmark_enable_random_interleaving=true",
                only = "--benchmark_report_aggregates_only=true";
    bool has_reps = false;
    for (int i = 1; i < argc; ++i) has_reps |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!has_reps) args.insert(args.begin() + 1, {reps.data(), mix.data(), only.data()});
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    RatioReporter reporter(std::move(options));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// Every figure of the program against one baseline.
inline std::function<std::string(const std::string&)> against(std::string baseline) {
    return [baseline](const std::string& figure) {
        return figure.rfind(baseline, 0) == 0 ? std::string() : baseline;
    };
}

}  // namespace vt::bench
