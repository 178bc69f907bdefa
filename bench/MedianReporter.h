#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Budgets are ratios of medians measured side by side in one run: this
// reporter keeps each benchmark's median ("Name" or "Name/args"), that of its
// processor time ("Name:cpu"), and the median of each of its counters
// ("Name:counter"), so that the ratio can be printed after the runs.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty())
                key += "/" + run.run_name.args;
            m_medians[key] = run.GetAdjustedRealTime();
            m_medians[key + ":cpu"] = run.GetAdjustedCPUTime();
            for (const auto& [name, counter] : run.counters)
                m_medians[key + ":" + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: ratio (budget b)" when both medians were measured.
    void printRatio(const char* label, const std::string& numerator, const std::string& denominator,
                    double budget = 0) const
    {
        printRatioToSum(label, numerator, {denominator}, budget);
    }

    // The same against the sum of several medians: a floor made of parts.
    void printRatioToSum(const char* label, const std::string& numerator,
                         const std::vector<std::string>& denominators, double budget = 0) const
    {
        const auto top = m_medians.find(numerator);
        if (top == m_medians.end())
            return;
        double bottom = 0;
        for (const std::string& name : denominators) {
            const auto part = m_medians.find(name);
            if (part == m_medians.end())
                return;
            bottom += part->second;
        }
        if (bottom == 0)
            return;
        if (budget > 0)
            std::printf("%s: %.4f (budget %g)\n", label, top->second / bottom, budget);
        else
            std::printf("%s: %.4f\n", label, top->second / bottom);
    }

    // Prints "label: value (budget b)" for the median of a benchmark's counter
    // ("Name:counter"), a ratio its two sides measured in turns.
    void printCounter(const char* label, const std::string& counter, double budget) const
    {
        const auto found = m_medians.find(counter);
        if (found != m_medians.end())
            std::printf("%s: %.4f (budget %g)\n", label, found->second, budget);
    }

    // A benchmark's median, 0 when it did not run.
    double median(const std::string& name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? 0 : found->second;
    }

    // The ratio of two sums of medians: a floor made of parts at two sizes.
    void printRatioOfSums(const char* label, const std::vector<std::string>& numerators,
                          const std::vector<std::string>& denominators) const
    {
        double top = 0, bottom = 0;
        if (sumOf(numerators, top) && sumOf(denominators, bottom) && bottom > 0)
            std::printf("%s: %.4f\n", label, top / bottom);
    }

    // How much more a cost grows from one size to another than its floor does
    // (each floor a sum of medians): the growth the work itself adds to what
    // merely reaching the data costs at the larger size.
    void printGrowthOverFloor(const char* label, const std::string& large, const std::string& small,
                              const std::vector<std::string>& floorLarge, const std::vector<std::string>& floorSmall,
                              double budget) const
    {
        double top = 0, bottom = 0, floorTop = 0, floorBottom = 0;
        if (!sumOf({large}, top) || !sumOf({small}, bottom) || !sumOf(floorLarge, floorTop) ||
            !sumOf(floorSmall, floorBottom) || bottom <= 0 || floorTop <= 0 || floorBottom <= 0)
            return;
        std::printf("%s: %.4f (budget %g)\n", label, (top / bottom) / (floorTop / floorBottom), budget);
    }

private:
    // False when one of them did not run.
    bool sumOf(const std::vector<std::string>& names, double& sum) const
    {
        sum = 0;
        for (const std::string& name : names) {
            const auto part = m_medians.find(name);
            if (part == m_medians.end())
                return false;
            sum += part->second;
        }
        return true;
    }

    std::map<std::string, double> m_medians;
};
