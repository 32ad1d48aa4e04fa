#include "core/cue/CueTrackLayout.h"

#include "core/cue/CueSheetError.h"
#include "kit/files/ZorvFilePath.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QUuid cueTrackNamespace(QStringLiteral("cef8b717-5118-484f-9fea-cb50d34f075b"));

std::optional<int> yearOf(const QString& date)
{
    static const QRegularExpression year(QStringLiteral("^\\s*(\\d{4})"));
    const QRegularExpressionMatch match = year.match(date);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

const QString& either(const QString& first, const QString& second)
{
    return first.trimmed().isEmpty() ? second : first;
}

} // namespace

QUuid CueTrackLayout::trackID(const QUrl& image, int number)
{
    return QUuid::createUuidV5(cueTrackNamespace,
                               ZorvFilePath::fromUrl(image).toStoredText() + QStringLiteral("#track=%1").arg(number));
}

QList<AudioTrack> CueTrackLayout::tracks(const CueSheet& sheet, const QString& fileInSheet, const AudioTrack& image,
                                         const std::optional<QString>& sheetPath,
                                         const std::optional<QDateTime>& sheetModifiedAt)
{
    const double rate = image.playedSampleRate();
    const auto totalFrames = static_cast<std::int64_t>(std::llround(image.duration * rate));
    QList<const CueSheet::Track*> inImage;
    for (const CueSheet::Track& track : sheet.tracks) {
        if (fileInSheet.isEmpty() || track.file == fileInSheet)
            inImage.append(&track);
    }
    if (inImage.isEmpty() || rate <= 0)
        throw CueSheetError(QStringLiteral("No track of the sheet lies in %1.").arg(image.url.fileName()));

    QList<AudioTrack> tracks;
    tracks.reserve(inImage.size());
    for (qsizetype i = 0; i < inImage.size(); ++i) {
        const CueSheet::Track& entry = *inImage[i];
        const bool isFirst = i == 0;
        const std::int64_t start = (isFirst && entry.pregap ? *entry.pregap : entry.start).frameAt(rate);
        std::optional<std::int64_t> end;
        if (i + 1 < inImage.size())
            end = inImage[i + 1]->start.frameAt(rate);
        if (start >= totalFrames && totalFrames > 0)
            throw CueSheetError(QStringLiteral("Track %1 begins after the end of %2.").arg(entry.number).arg(image.url.fileName()));

        AudioTrack track = image;
        track.id = trackID(image.url, entry.number);
        track.title = either(entry.title, QStringLiteral("Track %1").arg(entry.number, 2, 10, QLatin1Char('0')));
        track.artist = either(either(entry.performer, sheet.performer), image.artist);
        track.album = either(sheet.title, image.album);
        track.albumArtist = either(sheet.performer, image.albumArtist);
        track.genre = either(sheet.genre, image.genre);
        if (const std::optional<int> year = yearOf(sheet.date))
            track.year = year;
        track.trackNumber = entry.number;
        if (sheet.discNumber)
            track.discNumber = sheet.discNumber;
        track.duration = static_cast<double>(end.value_or(std::max(totalFrames, start)) - start) / rate;
        track.lyricsPath.reset();
        track.authenticity.reset();
        track.cue = CueTrackPlacement{start, end, sheetPath, sheetModifiedAt};
        tracks.append(std::move(track));
    }
    return tracks;
}
