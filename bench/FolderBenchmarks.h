#pragma once

#include <QString>

// main() of a benchmark program that runs on a folder given after the benchmark flags:
//   program [benchmark flags] FOLDER
// Stores the folder in `folder` before the benchmarks run; without exactly one folder it prints the
// usage and returns 2.
int runBenchmarksOnFolder(int argc, char** argv, QString& folder);
