#pragma once

#include <QStringList>

#include <cstdint>

// The benchmarked work done with the engine: reading every field of every file, and rewriting files with
// a changed title. Both return a checksum of what they read so that nothing is optimised away.
namespace ZorvTagWork {

std::int64_t readAll(const QStringList& files);
std::int64_t rewriteAll(const QStringList& files, int round);

} // namespace ZorvTagWork
