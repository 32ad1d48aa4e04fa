#include "core/library/MusicLibraryScanner.h"

#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/file/AudioFile.h"
#include "core/cue/CueSheetError.h"
#include "core/cue/CueSheetImages.h"
#include "core/cue/CueSheetParser.h"
#include "core/cue/CueTrackLayout.h"
#include "core/cue/FlacCueSheetBlock.h"
#include "core/library/FileAttributeReader.h"
#include "core/library/LibraryFolderMerge.h"
#include "core/library/MusicFolderWalker.h"
#include "core/lyrics/LyricsParserEngine.h"
#include "kit/files/ZorvFileSystem.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/ogg/OggStreamInfoReader.h"
#include "kit/log/ZorvAppLogger.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <exception>
#include <thread>
#include <unistd.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

bool isListable(const ZorvFilePath& folder)
{
    return ZorvFileSystem::isFolder(folder) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

// A watched folder as given ("~/Music", a path, or the file URL of a path that is not valid UTF-8).
ZorvFilePath watchedFolderPath(const QString& folder)
{
    if (folder.startsWith(QLatin1StringView("file:")))
        return ZorvFilePath::fromStoredText(folder).cleaned();
    return QDir::cleanPath(MusicLibraryScanner::expandHome(folder));
}

struct TechnicalProperties {
    double sampleRate = 44100;
    int channels = 2;
    int bitDepth = 16;
    double duration = 0;
    bool isAppleLossless = false;
    QString decoderName; // FFmpeg's name for the stream's codec, when the file opened
};

// WavPack's hybrid mode stores a lossy stream and, in a ".wvc" file beside it, the correction that makes
// it lossless: without that file the track is lossy. The flags are in the first block's header.
bool isLossyWavPack(const ZorvFilePath& path)
{
    constexpr qint64 flagsOffset = 24;
    constexpr quint32 hybridFlag = 0x8;
    QFile file(QFile::decodeName(path.native()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(flagsOffset + 4);
    if (header.size() < flagsOffset + 4 || !header.startsWith("wvpk"))
        return false;
    const auto byte = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(header[flagsOffset + i])); };
    const quint32 flags = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (!(flags & hybridFlag))
        return false;
    const QString name = QFile::decodeName(path.native());
    return !QFile::exists(name.left(name.size() - path.suffix().size()) + QStringLiteral("wvc"));
}

AudioCodecKind codecOf(const ZorvFilePath& path, const QString& extension, const TechnicalProperties& technical)
{
    if (AudioCodecKind::isOggExtension(extension)) {
        if (const std::optional<AudioCodecKind> held = AudioCodecKind::insideOgg(technical.decoderName))
            return *held;
    }
    const AudioCodecKind byName = AudioCodecKind::from(extension, technical.isAppleLossless);
    if (byName == AudioCodecKind::wavpack && isLossyWavPack(path))
        return AudioCodecKind::wavpackLossy;
    return byName;
}

// FLAC files with a usable stream-information block are never opened by the decoder.
TechnicalProperties technicalProperties(const ZorvFilePath& path, const QString& extension)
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
    // Vorbis and Opus say their rate and channels in the first page and their length in the last.
    if (AudioCodecKind::isOggExtension(extension)) {
        if (const std::optional<OggStreamInfoReader::Info> info = OggStreamInfoReader::read(path)) {
            found.sampleRate = info->sampleRate;
            found.channels = info->channels;
            found.duration = info->duration;
            found.decoderName = info->codecName;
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
        // In decoded frames, which DSD makes at an eighth of its bit rate.
        if (found.duration <= 0 && format.sampleRate > 0)
            found.duration = file.duration();
        found.isAppleLossless = format.isAppleLossless;
        found.decoderName = format.codecName;
        if (extension != u"flac" && format.bitsPerChannel != 0)
            found.bitDepth = format.bitsPerChannel;
    } catch (const AudioFile::OpenError&) {
        // Still a track, with the default technical values and whatever the tags and name say.
    }
    return found;
}

// What a walk lists: the audio files and the CUE sheets beside them.
const QSet<QString>& walkedExtensions()
{
    static const QSet<QString> extensions = [] {
        QSet<QString> all = AudioCodecKind::supportedExtensions();
        all.insert(QStringLiteral("cue"));
        return all;
    }();
    return extensions;
}

bool isSheet(const ZorvFilePath& path)
{
    const QByteArrayView name = path.fileName();
    return name.size() >= 4 && name.last(4).compare(".cue", Qt::CaseInsensitive) == 0;
}

bool isUnchanged(const AudioTrack& existing, const FileAttributeReader::Attributes& attributes)
{
    return existing.fileSizeBytes == attributes.size && existing.fileModifiedAt && attributes.modified
           && std::abs(existing.fileModifiedAt->msecsTo(*attributes.modified)) < 1000;
}

// A sheet read when it was last modified at `read` is the same now that it was modified at `now`. Times
// are kept to the second: a sheet changed in the last two seconds may change again within the second it
// was read in, so it counts as changed.
bool isSameSecond(const std::optional<QDateTime>& read, const std::optional<QDateTime>& now)
{
    return read && now && std::abs(read->msecsTo(*now)) < 1000;
}

bool isSettled(const std::optional<QDateTime>& modified)
{
    return modified && modified->msecsTo(QDateTime::currentDateTimeUtc()) > 2000;
}

bool isSettledSince(const std::optional<QDateTime>& read, const std::optional<QDateTime>& now)
{
    return isSameSecond(read, now) && isSettled(now);
}

// What the library knows of a sheet: when it was read, and the images it described then.
struct KnownSheet {
    std::optional<QDateTime> modified;
    QStringList images;
};
using KnownSheets = QHash<QString, KnownSheet>; // by the sheet's path as stored text

// The native paths of a branch's files one after the other, each ended by a NUL: one allocation for all.
using NativePaths = QByteArray;

// A file found by the walk, waiting for its inspection.
struct Candidate {
    ZorvFilePath path;
    QString key; // the path as the library's records are keyed (see recordsByPath)
    qsizetype nativeStart; // where its path as the file system takes it begins in its branch's NativePaths
    qsizetype nameStart;   // where the file name begins in that path
    const AudioTrack* existing = nullptr; // the library's record for `path`, if any
    std::optional<FileAttributeReader::Attributes> attributes; // as read before the inspections began
    std::optional<CueSheetImages::ReadSheet> sheet; // for a sheet that had to be read, read beside the walk
};

// Part of a watched folder: one of its sub-folders or a run of the files directly in it. Branches are
// walked and prepared on two threads, whichever is free taking the next.
struct Branch {
    QByteArray nativeFolder; // the sub-folder; empty for a run of files listed already
    std::vector<Candidate> candidates; // in walk order, paths seen before not yet dropped
    NativePaths nativePaths;

    void add(const QByteArray& nativePath, qsizetype nameStart)
    {
        ZorvFilePath path = ZorvFilePath::fromNative(nativePath);
        QString key = path.toStoredText();
        candidates.push_back({std::move(path), std::move(key), nativePaths.size(), nameStart, nullptr, std::nullopt, std::nullopt});
        nativePaths.append(nativePath).append('\0');
    }
    const char* nativePath(const Candidate& candidate) const { return nativePaths.constData() + candidate.nativeStart; }
};

// A sheet the library read is not read again while it is unchanged since (see isSettledSince).
bool needsReading(const Candidate& sheet, const KnownSheets& knownSheets)
{
    const auto known = knownSheets.constFind(sheet.key);
    return known == knownSheets.cend() || !sheet.attributes || !isSettledSince(known->modified, sheet.attributes->modified);
}

// Walks the branches not taken yet, finds the known records of their files, reads the files'
// attributes and the sheets that need reading: a stat() per file is most of a rescan where little
// changed, and most of that is the kernel's, so two threads share the work.
void prepareBranches(std::deque<Branch>& branches, std::atomic<std::size_t>& nextBranch, const MusicFolderWalker& walker,
                     const QHash<QString, AudioTrack>& existingByPath, const KnownSheets& knownSheets)
{
    FileAttributeReader reader;
    for (std::size_t index = nextBranch++; index < branches.size(); index = nextBranch++) {
        Branch& branch = branches[index];
        if (!branch.nativeFolder.isEmpty())
            walker.walkBranch(branch.nativeFolder, [&](const QByteArray& path, qsizetype nameStart) { branch.add(path, nameStart); });
        for (Candidate& candidate : branch.candidates) {
            const auto known = existingByPath.constFind(candidate.key);
            candidate.existing = known == existingByPath.cend() ? nullptr : &*known;
            candidate.attributes = reader.read(branch.nativePath(candidate), candidate.nameStart);
            if (isSheet(candidate.path) && needsReading(candidate, knownSheets))
                candidate.sheet = CueSheetImages::ReadSheet::of(candidate.path);
        }
    }
}

void prepareAllBranches(std::deque<Branch>& branches, const MusicFolderWalker& walker,
                        const QHash<QString, AudioTrack>& existingByPath, const KnownSheets& knownSheets)
{
    std::atomic<std::size_t> nextBranch = 0;
    if (branches.size() < 2 || std::thread::hardware_concurrency() < 2) {
        prepareBranches(branches, nextBranch, walker, existingByPath, knownSheets);
        return;
    }
    std::exception_ptr helperError;
    {
        const std::jthread helper([&] {
            try {
                prepareBranches(branches, nextBranch, walker, existingByPath, knownSheets);
            } catch (...) {
                helperError = std::current_exception();
            }
        });
        prepareBranches(branches, nextBranch, walker, existingByPath, knownSheets);
    }
    if (helperError)
        std::rethrow_exception(helperError);
}

// The files among `audioFiles` in the folder of `image`.
QList<ZorvFilePath> besideImage(const ZorvFilePath& image, const QList<ZorvFilePath>& audioFiles)
{
    const QByteArray folder = image.folder().native();
    QList<ZorvFilePath> beside;
    for (const ZorvFilePath& file : audioFiles) {
        if (file.folder().native() == folder)
            beside.append(file);
    }
    return beside;
}

// The library's tracks of one image still stand: the image has not changed, and neither has the sheet
// that placed them (the one beside it now, or none beside it for a sheet the image carries).
bool areCurrent(const QList<const AudioTrack*>& tracks, const FileAttributeReader::Attributes& image,
                const CueSheetImages::Image* sheet)
{
    if (!sheet) {
        return std::all_of(tracks.cbegin(), tracks.cend(),
                           [&](const AudioTrack* track) { return isUnchanged(*track, image) && !track->cue->sheetPath; });
    }
    if (!isSettled(sheet->sheetModified))
        return false;
    const QString sheetPath = sheet->sheetPath.toStoredText();
    return std::all_of(tracks.cbegin(), tracks.cend(), [&](const AudioTrack* track) {
        return isUnchanged(*track, image) && track->cue->sheetPath == sheetPath
               && isSameSecond(track->cue->sheetModifiedAt, sheet->sheetModified);
    });
}

// Each text's place in the collator's order; texts it holds equal share a place.
std::vector<int> collatedRanks(const QStringList& texts, const QCollator& collator)
{
    std::vector<qsizetype> order(static_cast<std::size_t>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return collator.compare(texts[a], texts[b]) < 0; });
    std::vector<int> ranks(order.size());
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && collator.compare(texts[order[i - 1]], texts[order[i]]) != 0)
            ++rank;
        ranks[static_cast<std::size_t>(order[i])] = rank;
    }
    return ranks;
}

// The stored artist or album texts of tracks, each distinct one once with its display text.
struct DistinctTexts {
    QHash<QString, int> indexes; // by stored text
    QStringList display;
    QString last; // the text looked up last, kept so that its characters stay where they are
    int lastIndex = -1;

    // `stored` is the track's own text, `display` works out the text shown for it when it is new. Tracks
    // made from one file (a sheet's) come one after another and share their texts' characters, which is
    // recognised without hashing.
    template <typename Display>
    int indexOf(const QString& stored, const Display& displayText)
    {
        if (lastIndex >= 0 && stored.constData() == last.constData() && stored.size() == last.size())
            return lastIndex;
        last = stored;
        if (const auto found = indexes.constFind(stored); found != indexes.cend())
            return lastIndex = *found;
        lastIndex = static_cast<int>(display.size());
        indexes.insert(stored, lastIndex);
        display.append(displayText());
        return lastIndex;
    }
};

// Positions 0…count-1 in display order (see sortForDisplay); `trackAt` gives the track at a position.
// Artists and albums repeat from track to track: each distinct text goes through the collator once for
// its rank (texts it holds equal share one), and the tracks are sorted by ranks. Titles are ranked the
// same way, but only among tracks that tie on everything else, which few do.
template <typename TrackAt>
std::vector<qsizetype> displayOrder(qsizetype count, const TrackAt& trackAt)
{
    struct SortKey {
        int artist, album, trackNumber, title;
        qsizetype index;
    };
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(count));
    DistinctTexts artists, albums;
    for (qsizetype i = 0; i < count; ++i) {
        const AudioTrack& track = trackAt(i);
        keys.push_back({artists.indexOf(track.artist, [&] { return track.displayArtist(); }),
                        albums.indexOf(track.album, [&] { return track.displayAlbum(); }),
                        track.trackNumber.value_or(MusicLibraryScanner::missingTrackNumber), 0, i});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const std::vector<int> artistRanks = collatedRanks(artists.display, collator);
    const std::vector<int> albumRanks = collatedRanks(albums.display, collator);
    for (SortKey& key : keys) {
        key.artist = artistRanks[static_cast<std::size_t>(key.artist)];
        key.album = albumRanks[static_cast<std::size_t>(key.album)];
    }
    const auto tie = [](const SortKey& a, const SortKey& b) {
        return a.artist == b.artist && a.album == b.album && a.trackNumber == b.trackNumber;
    };
    std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        return std::tie(a.artist, a.album, a.trackNumber) < std::tie(b.artist, b.album, b.trackNumber);
    });
    for (auto run = keys.begin(); run != keys.end();) {
        const auto runEnd = std::find_if(run + 1, keys.end(), [&](const SortKey& key) { return !tie(*run, key); });
        if (runEnd - run > 1) {
            DistinctTexts titles;
            for (auto key = run; key != runEnd; ++key) {
                const QString& title = trackAt(key->index).title;
                key->title = titles.indexOf(title, [&] { return title; });
            }
            const std::vector<int> titleRanks = collatedRanks(titles.display, collator);
            for (auto key = run; key != runEnd; ++key)
                key->title = titleRanks[static_cast<std::size_t>(key->title)];
            std::stable_sort(run, runEnd, [](const SortKey& a, const SortKey& b) { return a.title < b.title; });
        }
        run = runEnd;
    }
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const SortKey& key : keys)
        order.push_back(key.index);
    return order;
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
    // The walk, in order: branches of the watched folders, and the watched folders that cannot be listed.
    struct Source {
        bool unavailable;
        std::size_t index; // into `branches`, or into `folders` when unavailable
    };
    std::vector<Source> sources;
    std::deque<Branch> branches;
    const MusicFolderWalker walker(walkedExtensions());
    for (qsizetype f = 0; f < folders.size(); ++f) {
        const ZorvFilePath folder = watchedFolderPath(folders[f]);
        if (!isListable(folder)) {
            sources.push_back({true, static_cast<std::size_t>(f)});
            continue;
        }
        const auto newBranch = [&](const QByteArray& nativeFolder) {
            branches.push_back({nativeFolder, {}, {}});
            sources.push_back({false, branches.size() - 1});
        };
        bool inFileRun = false;
        // The folder is clean and the walk adds only plain names, so the paths need no cleaning. A folder
        // that cannot be opened after all (a share gone since the check) keeps its tracks like one that
        // could not be listed.
        const bool walked = walker.walk(
            folder,
            [&](const QByteArray& nativePath, qsizetype nameStart) {
                if (!inFileRun)
                    newBranch({});
                inFileRun = true;
                branches.back().add(nativePath, nameStart);
            },
            [&](const QByteArray& nativeFolder) {
                newBranch(nativeFolder);
                inFileRun = false;
            });
        if (!walked)
            sources.push_back({true, static_cast<std::size_t>(f)});
    }
    // The library's tracks of sheets by their image's key, and what it knows of each sheet: when it was
    // read and the images it described then. An unchanged image with an unchanged sheet keeps its
    // tracks as they are, and an unchanged sheet is not read again.
    // Grouped by URL first, which hashes without copying, so each image's path is worked out once.
    QHash<QUrl, QList<const AudioTrack*>> tracksByImageURL;
    for (auto known = existingByPath.cbegin(); known != existingByPath.cend(); ++known) {
        if (known->cue)
            tracksByImageURL[known->url].append(&known.value());
    }
    QHash<QString, QList<const AudioTrack*>> knownSheetTracks;
    KnownSheets knownSheets;
    knownSheetTracks.reserve(tracksByImageURL.size());
    for (auto byURL = tracksByImageURL.cbegin(); byURL != tracksByImageURL.cend(); ++byURL) {
        const QString image = ZorvFilePath::fromUrl(byURL.key()).toStoredText();
        const AudioTrack& first = *byURL->first();
        knownSheetTracks.insert(image, *byURL);
        if (first.cue->sheetPath) {
            KnownSheet& sheet = knownSheets[*first.cue->sheetPath];
            sheet.modified = first.cue->sheetModifiedAt;
            sheet.images.append(image);
        }
    }

    prepareAllBranches(branches, walker, existingByPath, knownSheets);

    // The records of the result, in the order found; sorted and copied into the result once at the end.
    std::vector<const AudioTrack*> found;
    std::deque<AudioTrack> inspected;
    // The files to look at, in walk order, each path once.
    std::vector<std::pair<const Candidate*, const Branch*>> listed;
    QSet<QString> seen;
    seen.reserve(existingByPath.size());
    for (const Source& source : sources) {
        if (source.unavailable) {
            // An unmounted drive must not erase its tracks, play counts and playlists from the library.
            const QString& folderText = folders[static_cast<qsizetype>(source.index)];
            result.unavailableFolders.append(folderText);
            const ZorvFilePath folder = watchedFolderPath(folderText);
            const QString prefix = folder.toStoredText() + u'/';
            const QByteArray nativePrefix = folder.native() + '/';
            const auto isBelow = [&](const QString& key) {
                // A key in URL form is a path that is not valid UTF-8.
                return key.startsWith(prefix) || (key.startsWith(u'f') && ZorvFilePath::fromStoredText(key).native().startsWith(nativePrefix));
            };
            for (auto known = existingByPath.cbegin(); known != existingByPath.cend(); ++known) {
                if (isBelow(known.key()) && !seen.contains(known.key())) {
                    seen.insert(known.key());
                    found.push_back(&known.value());
                }
            }
            continue;
        }
        const Branch& branch = branches[source.index];
        for (const Candidate& candidate : branch.candidates) {
            const qsizetype seenBefore = seen.size();
            seen.insert(candidate.key);
            if (seen.size() > seenBefore)
                listed.emplace_back(&candidate, &branch);
        }
    }

    // Sheets were read with the walk, before any file is inspected, so that an image knows its sheet when
    // its turn comes.
    QList<CueSheetImages::ReadSheet> readSheets;
    QList<ZorvFilePath> audioPaths;
    QList<const Candidate*> unreadSheets;
    for (const auto& [candidate, branch] : listed) {
        if (!isSheet(candidate->path))
            audioPaths.append(candidate->path);
        else if (candidate->sheet)
            readSheets.append(*candidate->sheet);
        else
            unreadSheets.append(candidate);
    }
    CueSheetImages images = CueSheetImages::find(readSheets, audioPaths, result.sheetNotes);
    for (const Candidate* sheet : std::as_const(unreadSheets))
        images.addUnread(sheet->path, sheet->attributes->modified, knownSheets.value(sheet->key).images);

    found.reserve(found.size() + listed.size());
    FileAttributeReader attributeReader;
    bool inspectedAny = false;
    QHash<QString, bool> artworkCached; // by key; an inspection stores the picture again
    QElapsedTimer sinceReport;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto& [candidate, branch] = listed[i];
        // After an inspection, which takes a while, the attributes read before may be out of date.
        std::optional<FileAttributeReader::Attributes> reread;
        if (inspectedAny)
            reread = attributeReader.read(branch->nativePath(*candidate), candidate->nameStart);
        const std::optional<FileAttributeReader::Attributes>& attributes = inspectedAny ? reread : candidate->attributes;
        const AudioTrack* existing = candidate->existing;
        const CueSheetImages::Image* image = images.image(candidate->key);
        if (attributes && !isSheet(candidate->path)) {
            const auto sheetTracks = knownSheetTracks.constFind(candidate->key);
            if (!image && existing && isUnchanged(*existing, *attributes) && !hasLostArtwork(*existing, artworkCached)) {
                found.push_back(existing);
            } else if (sheetTracks != knownSheetTracks.cend() && areCurrent(*sheetTracks, *attributes, image)
                       && !hasLostArtwork(*sheetTracks->first(), artworkCached)) {
                found.insert(found.end(), sheetTracks->cbegin(), sheetTracks->cend());
            } else {
                for (AudioTrack& track : inspectWithSheet(candidate->path, existing, *attributes, image, audioPaths, existingByPath,
                                                          result.sheetNotes)) {
                    if (track.artworkCacheKey)
                        artworkCached.insert(*track.artworkCacheKey, true);
                    found.push_back(&inspected.emplace_back(std::move(track)));
                }
                inspectedAny = true;
            }
        }
        const bool last = i + 1 == listed.size();
        if (onProgress && (!sinceReport.isValid() || sinceReport.elapsed() >= progressIntervalSeconds * 1000 || last)) {
            onProgress(static_cast<int>(i + 1), candidate->path.displayName());
            sinceReport.start();
        }
    }
    for (const QString& note : std::as_const(result.sheetNotes))
        ZorvAppLogger::shared(QStringLiteral("ZorvMusic")).info(note, QStringLiteral("Library"));
    const std::vector<qsizetype> order = displayOrder(static_cast<qsizetype>(found.size()), [&](qsizetype i) -> const AudioTrack& {
        return *found[static_cast<std::size_t>(i)];
    });
    result.tracks.reserve(static_cast<qsizetype>(order.size()));
    for (const qsizetype index : order)
        result.tracks.append(*found[static_cast<std::size_t>(index)]);
    return result;
}

std::optional<AudioTrack> MusicLibraryScanner::inspectTrack(const ZorvFilePath& path,
                                                            const std::optional<AudioTrack>& existing) const
{
    const std::optional<FileAttributeReader::Attributes> attributes = FileAttributeReader::read(path);
    if (!attributes)
        return std::nullopt;
    QHash<QString, bool> artworkCached;
    if (existing && isUnchanged(*existing, *attributes) && !hasLostArtwork(*existing, artworkCached))
        return existing;
    return inspect(path, existing ? &*existing : nullptr, *attributes);
}

QList<AudioTrack> MusicLibraryScanner::inspectFileTracks(const ZorvFilePath& path, QStringList* notes) const
{
    if (!FileAttributeReader::read(path))
        return {};
    // The sheets and audio files beside it, which is where a sheet's FILE lines point.
    QList<ZorvFilePath> sheets;
    QList<ZorvFilePath> audioFiles;
    const ZorvFilePath folder = path.folder();
    // Sub-folders are handed off and left unwalked.
    MusicFolderWalker(walkedExtensions()).walk(
        folder,
        [&](const QByteArray& nativePath, qsizetype) {
            ZorvFilePath found = ZorvFilePath::fromNative(nativePath);
            (isSheet(found) ? sheets : audioFiles).append(std::move(found));
        },
        [](const QByteArray&) {});
    QStringList said;
    const CueSheetImages images = CueSheetImages::find(sheets, audioFiles, said);
    QList<ZorvFilePath> wanted;
    if (isSheet(path)) {
        for (const ZorvFilePath& file : std::as_const(audioFiles)) {
            const CueSheetImages::Image* image = images.image(file.toStoredText());
            if (image && image->sheetPath.native() == path.native())
                wanted.append(file);
        }
    } else {
        wanted.append(path);
    }
    QList<AudioTrack> tracks;
    for (const ZorvFilePath& file : std::as_const(wanted)) {
        if (const std::optional<FileAttributeReader::Attributes> attributes = FileAttributeReader::read(file))
            tracks += inspectWithSheet(file, nullptr, *attributes, images.image(file.toStoredText()), audioFiles, {}, said);
    }
    if (notes)
        *notes += said;
    return tracks;
}

bool MusicLibraryScanner::hasLostArtwork(const AudioTrack& track, QHash<QString, bool>& cachedByKey) const
{
    if (!track.hasEmbeddedArtwork || !track.artworkCacheKey)
        return false;
    auto cached = cachedByKey.constFind(*track.artworkCacheKey);
    if (cached == cachedByKey.cend())
        cached = cachedByKey.insert(*track.artworkCacheKey, m_artworkCache.hasCachedFile(*track.artworkCacheKey));
    return !*cached;
}

QString MusicLibraryScanner::expandHome(const QString& path)
{
    if (path == u'~')
        return QDir::homePath();
    if (path.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QHash<QString, AudioTrack> MusicLibraryScanner::recordsByPath(const QList<AudioTrack>& tracks)
{
    QHash<QString, AudioTrack> records;
    records.reserve(tracks.size());
    for (const AudioTrack& track : tracks)
        records.insert(track.libraryKey(), track);
    return records;
}

AudioTrack MusicLibraryScanner::inspect(const ZorvFilePath& path, const AudioTrack* existing,
                                        const FileAttributeReader::Attributes& attributes, EmbeddedSheet* embeddedSheet,
                                        OwnFields ownFields) const
{
    const std::int64_t size = attributes.size;
    const std::optional<QDateTime>& modified = attributes.modified;

    const QString extension = path.suffix();
    const QString fileName = path.displayName();
    const TechnicalProperties technical = technicalProperties(path, extension);
    const AudioCodecKind codec = codecOf(path, extension, technical);
    std::optional<int> bitrate;
    if (technical.duration > 0.5 && size >= 1)
        bitrate = static_cast<int>(std::llround(static_cast<double>(size) * 8 / technical.duration / 1000));

    AudioTagMetadata tags = AudioTagEditorEngine::readMetadata(path);
    if (embeddedSheet) {
        embeddedSheet->text = std::move(tags.cueSheetText);
        embeddedSheet->block = std::move(tags.cueSheetBlock);
    }
    const FilenameTagSuggestion suggestion = AudioTagEditorEngine::parseFilenameToTags(fileName);
    const auto present = [](const std::optional<QString>& text) { return text && !text->isEmpty(); };
    const QString title = present(tags.title) ? *tags.title : !suggestion.title.isEmpty() ? suggestion.title : fileName.left(fileName.lastIndexOf(u'.'));
    const QString artist = present(tags.artist) ? *tags.artist : suggestion.artist.value_or(QString());

    std::optional<QString> artworkKey;
    if (tags.artworkData && !tags.artworkData->isEmpty())
        artworkKey = m_artworkCache.store(*tags.artworkData);

    AudioTrack track(QUuid(), path.toUrl(), title, artist,
                     tags.album.value_or(QString()), tags.albumArtist.value_or(QString()), tags.genre.value_or(QString()),
                     tags.year, tags.trackNumber ? tags.trackNumber : suggestion.trackNumber,
                     tags.discNumber ? tags.discNumber : suggestion.discNumber, technical.duration, technical.sampleRate,
                     codec.isDSD() ? 1 : codec.isLossless() ? std::max(technical.bitDepth, 16) : 16, technical.channels,
                     bitrate, size, codec,
                     existing ? existing->dateAdded : QDateTime::currentDateTimeUtc(), existing ? existing->playCount : 0,
                     existing ? existing->isFavorite : false, existing ? existing->rating : 0, artworkKey.has_value(),
                     artworkKey, std::nullopt, modified);
    // A record rebuilt for another reason (lost artwork) keeps the analysis of the same bytes.
    if (existing && existing->authenticity && existing->authenticity->isCurrentFor(size, modified))
        track.authenticity = existing->authenticity;
    if (ownFields == OwnFields::filled)
        fillOwnFields(track, path, existing);
    return track;
}

void MusicLibraryScanner::fillOwnFields(AudioTrack& track, const ZorvFilePath& path, const AudioTrack* existing)
{
    track.id = existing ? existing->id : QUuid::createUuid();
    if (const std::optional<ZorvFilePath> sidecar = LyricsParserEngine::findSidecarPath(path))
        track.lyricsPath = sidecar->toStoredText();
    else if (existing)
        track.lyricsPath = existing->lyricsPath;
}

void MusicLibraryScanner::sortForDisplay(QList<AudioTrack>& tracks)
{
    const std::vector<qsizetype> order = displayOrder(tracks.size(), [&](qsizetype i) -> const AudioTrack& {
        return std::as_const(tracks)[i];
    });
    QList<AudioTrack> sorted;
    sorted.reserve(tracks.size());
    for (const qsizetype index : order)
        sorted.append(std::move(tracks[index]));
    tracks = std::move(sorted);
}

QList<AudioTrack> MusicLibraryScanner::inspectWithSheet(const ZorvFilePath& path, const AudioTrack* existing,
                                                       const FileAttributeReader::Attributes& attributes,
                                                       const CueSheetImages::Image* image,
                                                       const QList<ZorvFilePath>& audioFiles,
                                                       const QHash<QString, AudioTrack>& existingByPath,
                                                       QStringList& notes) const
{
    EmbeddedSheet embedded;
    // A sheet beside the image places its tracks; the image's own id and lyrics are wanted only if it
    // cannot be used.
    AudioTrack whole = inspect(path, existing, attributes, &embedded, image ? OwnFields::leftForLater : OwnFields::filled);
    QList<AudioTrack> tracks;
    try {
        if (image) {
            const CueSheetImages::Image read = image->sheet ? *image : CueSheetImages::read(*image, path, besideImage(path, audioFiles));
            tracks = CueTrackLayout::tracks(read.sheet->sheet, read.fileInSheet, whole, read.sheetPath.toStoredText(),
                                            read.sheetModified);
        } else if (embedded.block) {
            tracks = CueTrackLayout::tracks(FlacCueSheetBlock::parse(*embedded.block), {}, whole, std::nullopt);
        } else if (embedded.text) {
            const CueSheet sheet = CueSheetParser::parse(*embedded.text);
            tracks = CueTrackLayout::tracks(sheet, sheet.files().value(0), whole, std::nullopt);
        }
    } catch (const CueSheetError& error) {
        // Nothing disappears: the image stays one track.
        notes.append(QStringLiteral("The sheet of %1 cannot be used (%2); the file is listed as one track.")
                         .arg(path.displayText(), error.description()));
        tracks.clear();
    }
    if (tracks.isEmpty()) {
        if (image)
            fillOwnFields(whole, path, existing);
        return {whole};
    }
    for (AudioTrack& track : tracks) {
        const auto known = existingByPath.isEmpty() ? existingByPath.cend() : existingByPath.constFind(track.libraryKey());
        if (known != existingByPath.cend())
            LibraryFolderMerge::carryLibraryFields(track, *known);
        else if (existing)
            track.dateAdded = existing->dateAdded;
    }
    return tracks;
}
