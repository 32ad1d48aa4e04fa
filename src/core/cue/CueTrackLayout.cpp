/*
 * Cuts the record of one image file into a record for each sheet track that lies in it. Positions
 * become frame numbers at the image's played rate, and each track starts as a copy of the image's
 * record whose fields are then replaced. Ids depend only on the image's path and the track number,
 * so a new scan gives the same ones.
 */
#include "core/cue/CueTrackLayout.h"

#include "core/cue/CueSheetError.h"
#include "kit/files/ZorvFilePath.h"

#include <QRegularExpression>

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Mixed into every track id, so that they are this program's own.
constexpr XXH64_hash_t cueTrackSeed = 0xcef8b7175118484f;

std::optional<int> yearOf(const QString& date)
{
    // "1997-05-12" gives 1997; "12.05.1997" gives nothing, because the four digits must come
    // first.
    static const QRegularExpression year(QStringLiteral("^\\s*(\\d{4})"));
    const QRegularExpressionMatch match = year.match(date);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

bool isBlank(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// Returns one of its own arguments by reference, so both must outlive the result. The second is
// returned even when it is blank.
const QString& either(const QString& first, const QString& second)
{
    return isBlank(first) ? second : first;
}

} // namespace

// A version 8 (made by the program) UUID from a 128-bit hash of the path and the number: a scan makes
// thousands, and a name-based UUID's SHA-1 would cost more than the rest of a track's layout.
QUuid CueTrackLayout::trackID(QByteArrayView imagePath, int number)
{
    // Adding the number to the seed gives tracks of the same path different hashes. A change to
    // the seed, the hash or the byte order below changes the ids of all tracks.
    const XXH128_hash_t hash = XXH3_128bits_withSeed(imagePath.data(), static_cast<std::size_t>(imagePath.size()),
                                                     cueTrackSeed + static_cast<XXH64_hash_t>(number));
    std::array<char, 16> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        // Writes the highest byte first by shifting, so the id does not depend on the machine's
        // byte order.
        bytes[i] = static_cast<char>(hash.high64 >> (56 - 8 * i));
        bytes[8 + i] = static_cast<char>(hash.low64 >> (56 - 8 * i));
    }
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x80); // version 8
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80); // the RFC's variant
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), 16));
}

QList<AudioTrack> CueTrackLayout::tracks(const CueSheet& sheet, const QString& fileInSheet, const AudioTrack& image,
                                         const std::optional<QString>& sheetPath,
                                         const std::optional<QDateTime>& sheetModifiedAt)
{
    const double rate = image.playedSampleRate();
    const auto totalFrames = static_cast<std::int64_t>(std::llround(image.duration * rate));
    // Pointers into sheet.tracks, valid because the sheet is not changed during the call.
    QList<const CueSheet::Track*> inImage;
    for (const CueSheet::Track& track : sheet.tracks) {
        if (fileInSheet.isEmpty() || track.file == fileInSheet)
            inImage.append(&track);
    }
    // The rate must be above zero from here on, as the durations below are divided by it.
    if (inImage.isEmpty() || rate <= 0)
        throw CueSheetError(QStringLiteral("No track of the sheet lies in %1.").arg(image.url.fileName()));

    const QByteArray imagePath = ZorvFilePath::fromUrl(image.url).toStoredText().toUtf8();
    // What the sheet says for all of its tracks, worked out once.
    const QString& album = either(sheet.title, image.album);
    const QString& albumArtist = either(sheet.performer, image.albumArtist);
    const QString& genre = either(sheet.genre, image.genre);
    const std::optional<int> year = yearOf(sheet.date);
    QList<AudioTrack> tracks;
    tracks.reserve(inImage.size());
    for (qsizetype i = 0; i < inImage.size(); ++i) {
        const CueSheet::Track& entry = *inImage[i];
        const bool isFirst = i == 0;
        // Later tracks ignore their pregap, which already belongs to the track before them.
        const std::int64_t start = (isFirst && entry.pregap ? *entry.pregap : entry.start).frameAt(rate);
        std::optional<std::int64_t> end;
        if (i + 1 < inImage.size())
            end = inImage[i + 1]->start.frameAt(rate);
        // When the image's length is zero the check is skipped, and the tracks are still laid out.
        if (start >= totalFrames && totalFrames > 0)
            throw CueSheetError(QStringLiteral("Track %1 begins after the end of %2.").arg(entry.number).arg(image.url.fileName()));

        AudioTrack track = image;
        track.id = trackID(imagePath, entry.number);
        // Track 3 without a title becomes "Track 03".
        track.title = isBlank(entry.title) ? QStringLiteral("Track %1").arg(entry.number, 2, 10, QLatin1Char('0')) : entry.title;
        track.artist = either(either(entry.performer, sheet.performer), image.artist);
        track.album = album;
        track.albumArtist = albumArtist;
        track.genre = genre;
        if (year)
            track.year = year;
        track.trackNumber = entry.number;
        if (sheet.discNumber)
            track.discNumber = sheet.discNumber;
        // Frames 441000 to 882000 at 44100 Hz last 10 seconds. The last track runs to the image's
        // end; max() makes its length zero, not negative, when totalFrames is zero.
        track.duration = static_cast<double>(end.value_or(std::max(totalFrames, start)) - start) / rate;
        // These two came with the copy of the image's record and are cleared, so that no track
        // carries the image's values.
        track.lyricsPath.reset();
        track.authenticity.reset();
        // The last track's end stays empty: it has no next start to stop at.
        track.cue = CueTrackPlacement{start, end, sheetPath, sheetModifiedAt};
        tracks.append(std::move(track));
    }
    return tracks;
}
