/*
 * Prints tag records for GoogleTest, which finds a PrintTo overload by argument-dependent lookup.
 * Both overloads pass their optional members through one template, which drops those without a
 * value.
 */
#include "TagMetadataPrinter.h"

#include <QCryptographicHash>

namespace {

// The type picks the branch at compile time. Text is quoted without escaping; bytes show their
// size and the first 12 hex digits of their SHA-256, so different data of equal size stays
// distinguishable.
template <typename T>
void field(std::ostream& out, const char* name, const std::optional<T>& value)
{
    if (!value)
        return;
    out << name << '=';
    if constexpr (std::is_same_v<T, QString>)
        out << '"' << value->toStdString() << '"';
    else if constexpr (std::is_same_v<T, QByteArray>)
        out << value->size() << " bytes sha256 "
            << QCryptographicHash::hash(*value, QCryptographicHash::Sha256).toHex().left(12).toStdString();
    else
        out << *value;
    // Each field brings its own trailing space, so a record with nothing set prints as "{ }".
    out << ' ';
}

} // namespace

void PrintTo(const AudioTagMetadata& m, std::ostream* out)
{
    *out << "{ ";
    field(*out, "title", m.title);
    field(*out, "artist", m.artist);
    field(*out, "album", m.album);
    field(*out, "albumArtist", m.albumArtist);
    field(*out, "genre", m.genre);
    field(*out, "year", m.year);
    field(*out, "track", m.trackNumber);
    field(*out, "disc", m.discNumber);
    field(*out, "comment", m.comment);
    field(*out, "artwork", m.artworkData);
    field(*out, "mime", m.artworkMimeType);
    field(*out, "cueSheet", m.cueSheetText);
    field(*out, "cueSheetBlock", m.cueSheetBlock);
    field(*out, "trackGain", m.replayGain.trackGain);
    field(*out, "trackPeak", m.replayGain.trackPeak);
    field(*out, "albumGain", m.replayGain.albumGain);
    field(*out, "albumPeak", m.replayGain.albumPeak);
    *out << '}';
}

// The title is no optional here, so it appears even when empty.
void PrintTo(const FilenameTagSuggestion& s, std::ostream* out)
{
    *out << "{ ";
    field(*out, "disc", s.discNumber);
    field(*out, "track", s.trackNumber);
    field(*out, "artist", s.artist);
    *out << "title=\"" << s.title.toStdString() << "\" }";
}
