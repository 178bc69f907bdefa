#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Initializes Google Benchmark with the repetitions of all benchmarks taking
// turns, so that the two sides of a ratio meet the same load of a shared
// machine rather than one after the other. False when the command line holds
// an argument Google Benchmark does not know.
inline bool InitializeInterleaved(int& argc, char**& argv)
{
    static std::vector<char*> arguments;
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    arguments.assign(argv, argv + argc);
    if (std::none_of(argv, argv + argc, [](const char* argument) { return std::strstr(argument, "random_interleaving"); }))
        arguments.insert(arguments.begin() + 1, interleaved);
    argc = int(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}
