/*
 * Turns the outcome of a folder merge into a small report and carries that report through JSON and
 * back. The merge result is condensed once, with the dropped tracks reduced to sums and a capped
 * list of paths, so the tracks themselves never travel. The encoder and decoder share no key
 * constants: a key renamed in one must be renamed in the other, or that value silently reads back
 * as zero or empty.
 */
#include "core/library/LibraryWriteReport.h"

#include "kit/files/ZorvFilePath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

LibraryWriteReport LibraryWriteReport::of(const LibraryFolderMerge::Result& merge)
{
    LibraryWriteReport report;
    report.added = merge.added;
    report.updated = merge.updated;
    report.removed = merge.removed;
    report.kept = merge.kept;
    // The sums run over every dropped track while the list stops at the limit: with 25 dropped, 20
    // are named but the plays of all 25 count.
    for (const AudioTrack& track : merge.dropped) {
        report.droppedPlays += track.playCount;
        report.droppedFavorites += track.isFavorite ? 1 : 0;
        if (report.droppedPaths.size() < namedDroppedLimit)
            report.droppedPaths.append(ZorvFilePath::fromUrl(track.url).displayText());
    }
    return report;
}

QByteArray LibraryWriteReport::encode() const
{
    const QJsonObject object{{QStringLiteral("added"), added},
                             {QStringLiteral("updated"), updated},
                             {QStringLiteral("removed"), removed},
                             {QStringLiteral("kept"), kept},
                             {QStringLiteral("droppedPlays"), droppedPlays},
                             {QStringLiteral("droppedFavorites"), droppedFavorites},
                             {QStringLiteral("droppedPaths"), QJsonArray::fromStringList(droppedPaths)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<LibraryWriteReport> LibraryWriteReport::decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Malformed JSON gives a null document, so it ends here too, as does a top-level array.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    LibraryWriteReport report;
    // A missing or non-numeric count becomes 0 rather than failing the decode.
    report.added = object.value(QStringLiteral("added")).toInt();
    report.updated = object.value(QStringLiteral("updated")).toInt();
    report.removed = object.value(QStringLiteral("removed")).toInt();
    report.kept = object.value(QStringLiteral("kept")).toInt();
    report.droppedPlays = object.value(QStringLiteral("droppedPlays")).toInt();
    report.droppedFavorites = object.value(QStringLiteral("droppedFavorites")).toInt();
    for (const QJsonValue& path : object.value(QStringLiteral("droppedPaths")).toArray())
        report.droppedPaths.append(path.toString());
    return report;
}

QString LibraryWriteReport::countsText() const
{
    return QStringLiteral("%1 added, %2 updated, %3 removed, %4 kept").arg(added).arg(updated).arg(removed).arg(kept);
}
