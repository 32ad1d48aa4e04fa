#include "core/library/MusicLibraryScanner.h"

#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/file/AudioFile.h"
#include "core/lyrics/LyricsParserEngine.h"
#include "core/tags/AudioTagEditorEngine.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

namespace {

QString expandHome(const QString& folder)
{
    if (folder == u'~')
        return QDir::homePath();
    if (folder.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + folder.mid(1);
    return folder;
}

bool isListable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

struct TechnicalProperties {
    double sampleRate = 44100;
    int channels = 2;
    int bitDepth = 16;
    double duration = 0;
    bool isAppleLossless = false;
};

// FLAC files with a usable stream-information block are never opened by the decoder.
TechnicalProperties technicalProperties(const QString& path, const QString& extension)
{
    TechnicalProperties found;
    if (extension == u"flac") {
        if (const std::optional<FLACStreamInfo> info = AudioTagEditorEngine::readFLACStreamInfo(path)) {
            found.sampleRate = info->sampleRate;
            found.channels = info->channels;
            found.bitDepth = info->bitDepth;
            found.duration = info->duration();
            if (info->channels > 0 && found.duration > 0)
                return found;
        }
    }
    try {
        const AudioFile file(path);
        const AudioFile::FileFormat& format = file.fileFormat();
        if (format.sampleRate > 0)
            found.sampleRate = format.sampleRate;
        if (format.channelCount != 0)
            found.channels = format.channelCount;
        if (found.duration <= 0 && format.sampleRate > 0)
            found.duration = static_cast<double>(file.length()) / format.sampleRate;
        found.isAppleLossless = format.isAppleLossless;
        if (extension != u"flac" && format.bitsPerChannel != 0)
            found.bitDepth = format.bitsPerChannel;
    } catch (const AudioFile::OpenError&) {
        // Still a track, with the default technical values and whatever the tags and name say.
    }
    return found;
}

struct FileAttributes {
    std::int64_t size = 0;
    std::optional<QDateTime> modified;
};

constexpr std::int64_t millisecondsPerSecond = 1000;
constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;

// Size and modification time from one stat() call, nothing when no file is there. QFileInfo would
// need two system calls and convert the time to local time and back, which costs more than the rest of
// a warm rescan together. An entry that exists but cannot be stat'ed is left to QFileInfo, which decides
// as before whether it exists.
std::optional<FileAttributes> fileAttributes(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        return FileAttributes{
            static_cast<std::int64_t>(status.st_size),
            QDateTime::fromMSecsSinceEpoch(static_cast<std::int64_t>(status.st_mtim.tv_sec) * millisecondsPerSecond
                                               + status.st_mtim.tv_nsec / nanosecondsPerMillisecond,
                                           Qt::UTC),
        };
    }
    if (errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    const QFileInfo file(path);
    if (!file.exists())
        return std::nullopt;
    const QDateTime modified = file.lastModified();
    return FileAttributes{file.size(), modified.isValid() ? std::optional(modified.toUTC()) : std::nullopt};
}

} // namespace

MusicLibraryScanner::MusicLibraryScanner(ArtworkDiskCache& artworkCache)
    : m_artworkCache(artworkCache)
{
}

MusicLibraryScanner::ScanResult MusicLibraryScanner::scan(const QStringList& folders,
                                                          const QHash<QString, AudioTrack>& existingByPath,
                                                          const Progress& onProgress) const
{
    ScanResult result;
    QSet<QString> seen;
    QStringList candidates;
    for (const QString& folderText : folders) {
        const QString folder = QDir::cleanPath(expandHome(folderText));
        if (!isListable(folder)) {
            // An unmounted drive must not erase its tracks, play counts and playlists from the library.
            result.unavailableFolders.append(folderText);
            const QString prefix = folder + u'/';
            for (auto known = existingByPath.cbegin(); known != existingByPath.cend(); ++known) {
                if (known.key().startsWith(prefix) && !seen.contains(known.key())) {
                    seen.insert(known.key());
                    result.tracks.append(known.value());
                }
            }
            continue;
        }
        // Hidden files and folders are skipped; symbolic links to folders are not followed.
        QDirIterator entries(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = QDir::cleanPath(entries.next());
            if (!AudioCodecKind::supportedExtensions().contains(QFileInfo(path).suffix().toLower()))
                continue;
            if (!seen.contains(path)) {
                seen.insert(path);
                candidates.append(path);
            }
        }
    }

    result.tracks.reserve(result.tracks.size() + candidates.size());
    QElapsedTimer sinceReport;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString& path = candidates[i];
        const auto existing = existingByPath.constFind(path);
        if (std::optional<AudioTrack> track = inspectTrack(
                path, existing == existingByPath.cend() ? std::nullopt : std::optional<AudioTrack>(*existing)))
            result.tracks.append(std::move(*track));
        const bool last = i + 1 == candidates.size();
        if (onProgress && (!sinceReport.isValid() || sinceReport.elapsed() >= progressIntervalSeconds * 1000 || last)) {
            onProgress(static_cast<int>(i + 1), QFileInfo(path).fileName());
            sinceReport.start();
        }
    }
    sortForDisplay(result.tracks);
    return result;
}

std::optional<AudioTrack> MusicLibraryScanner::inspectTrack(const QString& path,
                                                            const std::optional<AudioTrack>& existing) const
{
    const std::optional<FileAttributes> attributes = fileAttributes(path);
    if (!attributes)
        return std::nullopt;
    const std::int64_t size = attributes->size;
    const std::optional<QDateTime>& modified = attributes->modified;

    if (existing && existing->fileSizeBytes == size && existing->fileModifiedAt && modified
        && std::abs(existing->fileModifiedAt->msecsTo(*modified)) < 1000) {
        const bool artworkLost = existing->hasEmbeddedArtwork && existing->artworkCacheKey
                                 && !m_artworkCache.hasCachedFile(*existing->artworkCacheKey);
        if (!artworkLost)
            return existing;
    }

    const QFileInfo file(path);
    const QString extension = file.suffix().toLower();
    const TechnicalProperties technical = technicalProperties(path, extension);
    const AudioCodecKind codec = AudioCodecKind::from(extension, technical.isAppleLossless);
    std::optional<int> bitrate;
    if (technical.duration > 0.5 && size >= 1)
        bitrate = static_cast<int>(std::llround(static_cast<double>(size) * 8 / technical.duration / 1000));

    const AudioTagMetadata tags = AudioTagEditorEngine::readMetadata(path);
    const FilenameTagSuggestion suggestion = AudioTagEditorEngine::parseFilenameToTags(file.fileName());
    const auto present = [](const std::optional<QString>& text) { return text && !text->isEmpty(); };
    const QString title = present(tags.title) ? *tags.title : !suggestion.title.isEmpty() ? suggestion.title : file.completeBaseName();
    const QString artist = present(tags.artist) ? *tags.artist : suggestion.artist.value_or(QString());

    std::optional<QString> artworkKey;
    if (tags.artworkData && !tags.artworkData->isEmpty())
        artworkKey = m_artworkCache.store(*tags.artworkData);

    std::optional<QString> lyricsPath = LyricsParserEngine::findSidecarPath(path);
    if (!lyricsPath && existing)
        lyricsPath = existing->lyricsPath;

    return AudioTrack(existing ? existing->id : QUuid::createUuid(), QUrl::fromLocalFile(path), title, artist,
                      tags.album.value_or(QString()), tags.albumArtist.value_or(QString()), tags.genre.value_or(QString()),
                      tags.year, tags.trackNumber ? tags.trackNumber : suggestion.trackNumber,
                      tags.discNumber ? tags.discNumber : suggestion.discNumber, technical.duration, technical.sampleRate,
                      codec.isLossless() ? std::max(technical.bitDepth, 16) : 16, technical.channels, bitrate, size, codec,
                      existing ? existing->dateAdded : QDateTime::currentDateTimeUtc(), existing ? existing->playCount : 0,
                      existing ? existing->isFavorite : false, existing ? existing->rating : 0, artworkKey.has_value(),
                      artworkKey, lyricsPath, modified);
}

void MusicLibraryScanner::sortForDisplay(QList<AudioTrack>& tracks)
{
    // The display texts are worked out once per track rather than once per comparison.
    struct SortKey {
        QString artist, album;
        int trackNumber;
        qsizetype index;
    };
    const QList<AudioTrack>& unsorted = tracks;
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(unsorted.size()));
    for (qsizetype i = 0; i < unsorted.size(); ++i) {
        const AudioTrack& track = unsorted[i];
        keys.push_back({track.displayArtist(), track.displayAlbum(), track.trackNumber.value_or(missingTrackNumber), i});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (const int artist = collator.compare(a.artist, b.artist); artist != 0)
            return artist < 0;
        if (const int album = collator.compare(a.album, b.album); album != 0)
            return album < 0;
        if (a.trackNumber != b.trackNumber)
            return a.trackNumber < b.trackNumber;
        return collator.compare(unsorted[a.index].title, unsorted[b.index].title) < 0;
    });
    QList<AudioTrack> sorted;
    sorted.reserve(tracks.size());
    for (const SortKey& key : keys)
        sorted.append(std::move(tracks[key.index]));
    tracks = std::move(sorted);
}
