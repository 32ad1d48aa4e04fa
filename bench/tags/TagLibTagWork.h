#pragma once

#include <QStringList>

#include <cstdint>

// The same work as ZorvTagWork, done with TagLib: every field the engine reads (title, artist, album,
// album artist, genre, year, track, disc, comment, picture) and rewrites with a changed title (MP3 saved as
// ID3v2.3 only, like the engine writes).
namespace TagLibTagWork {

std::int64_t readAll(const QStringList& files);
std::int64_t rewriteAll(const QStringList& files, int round);

} // namespace TagLibTagWork
