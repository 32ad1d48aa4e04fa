/*
 * Runs the registered benchmarks once the command line has yielded an existing folder.
 */
#include "FolderBenchmarks.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <iostream>

int runBenchmarksOnFolder(int argc, char** argv, QString& folder)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it recognises, so only the program name and folder may
    // remain.
    if (argc != 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isDir()) {
        std::cerr << "Usage: " << argv[0] << " [benchmark flags] FOLDER (an existing folder)\n";
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
