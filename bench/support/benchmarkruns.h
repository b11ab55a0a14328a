// Google Benchmark's runs kept as they are reported, so a program's main can judge its goals from
// them (support/verdict.h) after the usual console report.
#pragma once

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace sarn::bench {

class KeptRunsReporter : public benchmark::ConsoleReporter
{
public:
    // No colours: a colour's end would stand on the line the verdicts start on.
    KeptRunsReporter()
        : ConsoleReporter(OO_Tabular)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_runs[run.benchmark_name()] = run;
        ConsoleReporter::ReportRuns(runs);
    }

    bool has(const std::string &name) const { return m_runs.count(name) > 0; }

    // The run of that name ("readsOneLargeVideo/real_time"), or the run stops.
    const Run &run(const std::string &name) const
    {
        const auto found = m_runs.find(name);
        if (found == m_runs.end())
            qFatal("no run named %s", name.c_str());
        return found->second;
    }

    // Its real time per iteration, in milliseconds.
    double realMs(const std::string &name) const
    {
        const Run &found = run(name);
        return found.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(found.time_unit) *
               1e3;
    }

private:
    std::map<std::string, Run> m_runs;
};

// Runs the program's benchmarks into the reporter.
inline void runBenchmarks(int &argc, char **argv, KeptRunsReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace sarn::bench
