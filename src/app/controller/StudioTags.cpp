/*
 * Runs three tag operations over a batch of library tracks: patching fields and cover art, taking
 * tags from file names, and renaming files from their tags. Each one claims the busy flag and a
 * copied batch through beginTagBatch, then gives the worker pool two functions. The first does the
 * file work on those copies and returns a plain result; the second takes that result, changes the
 * library and the playing track through changeLibraryTracks, saves, drops the flag with
 * endTagBatch and shows a toast. Results keep track ids beside their values in matching order,
 * because the second function finds each value by its position.
 */
#include "app/controller/StudioTags.h"

#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioLibrary.h"
#include "app/controller/StudioPlayer.h"
#include "app/controller/StudioToasts.h"

#include "app/controller/MusicFileChooser.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/cue/CueSheetEditor.h"
#include "core/cue/CueSheetError.h"
#include "core/lyrics/LyricsParserEngine.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/AudioTagError.h"
#include "core/tags/BatchTagPatch.h"
#include "core/tags/FilenameTagSuggestion.h"
#include "core/tags/FilenameTemplate.h"
#include "kit/files/ZorvFileError.h"
#include "kit/files/ZorvFileSystem.h"
#include "kit/log/ZorvAppLogger.h"


#include <exception>

namespace {

QString fileNameOf(const AudioTrack& track)
{
    return ZorvFilePath::fromUrl(track.url).displayName();
}

// A track's own fields as a tag record: for a track of a CUE sheet, what its sheet and image gave it.
AudioTagMetadata tagsOf(const AudioTrack& track)
{
    // An empty library text becomes "no value" rather than an empty one, because the code that
    // takes a patched record back treats an absent field as "leave alone" and an empty one, title
    // apart, as "clear".
    const auto text = [](const QString& value) { return value.isEmpty() ? std::nullopt : std::optional(value); };
    // Filled by position, so this order must stay that of the fields in AudioTagMetadata.
    return {text(track.title), text(track.artist), text(track.album), text(track.albumArtist), text(track.genre),
            track.year, track.trackNumber, track.discNumber};
}

QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

StudioTags::StudioTags(StudioLibrary& library, StudioPlayer& player, ArtworkDiskCache& artworkCache,
                       StudioLanguage& language, StudioToasts& toasts, ZorvAppLogger& logger, QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_player(player)
    , m_artworkCache(artworkCache)
    , m_language(language)
    , m_toasts(toasts)
    , m_logger(logger)
    , m_workers(QStringLiteral("com.zorvantis.zorvmusic.studio.tagWorkers"))
{
}

QString StudioTags::t(const QString& en, const QString& tr) const
{
    return m_language.t(en, tr);
}

void StudioTags::setProcessing(bool processing)
{
    // Setting the same value again emits nothing; on a real change the member is set before the
    // signal, so a listener that reads the property sees the new value.
    if (processing == m_isProcessingTags)
        return;
    m_isProcessingTags = processing;
    Q_EMIT isProcessingTagsChanged();
}

std::optional<QList<AudioTrack>> StudioTags::beginTagBatch(const QList<QUuid>& trackIDs)
{
    if (m_isProcessingTags)
        return std::nullopt;
    // The set drops duplicate ids, and walking the library instead of the ids gives library order.
    // With a library of A, B, C, asking for C, A, C and an unknown X yields A, C.
    const QSet<QUuid> wanted(trackIDs.cbegin(), trackIDs.cend());
    QList<AudioTrack> batch;
    for (const AudioTrack& track : m_library.tracks())
        if (wanted.contains(track.id))
            batch.append(track);
    // Returns before the flag is raised, so a caller that gets nothing has nothing to end.
    if (batch.isEmpty())
        return std::nullopt;
    // From here the caller owes one endTagBatch; without it every later batch would be refused.
    setProcessing(true);
    return batch;
}

void StudioTags::endTagBatch()
{
    setProcessing(false);
}

void StudioTags::changeLibraryTracks(const QList<QUuid>& ids,
                                               const std::function<void(AudioTrack&, qsizetype)>& change)
{
    // The player holds a track of its own to show, so a changed track with the current one's id is
    // handed to it again. The second argument of `change` is the position in `ids`, which callers
    // use to index their parallel lists.
    for (const AudioTrack& track : m_library.changeTracks(ids, change))
        if (m_player.currentTrack() && m_player.currentTrack()->id == track.id)
            m_player.setCurrentTrack(track);
}

void StudioTags::applyBatchTagPatch(const BatchTagPatch& patch, const QList<QUuid>& trackIDs)
{
    // Checked before any work is queued: a refused batch shows no toast and emits no signal.
    const std::optional<QList<AudioTrack>> batch = beginTagBatch(trackIDs);
    if (!batch)
        return;
    struct Result {
        QList<QUuid> ids;
        QList<AudioTagMetadata> patched; // by position in `ids`
        int written = 0;
        int catalogOnly = 0;
        int failed = 0;
        std::optional<QString> artworkKey;
    };
    // The worker is given pointers to just these two objects, besides its own copies of the batch
    // and the patch. The library, player and toasts are touched only in the second function.
    ArtworkDiskCache* artwork = &m_artworkCache;
    ZorvAppLogger* logger = &m_logger;
    m_workers.run<Result>(
        this,
        [batch = *batch, patch, artwork, logger] {
            Result result;
            // The cover is stored once and its key shared by the whole batch. Absent or empty data
            // leaves the key unset, and the tracks then keep the artwork they have.
            if (patch.artworkData && !patch.artworkData->isEmpty())
                result.artworkKey = artwork->store(*patch.artworkData);
            for (qsizetype i = 0; i < batch.size(); ++i) {
                const AudioTrack& track = batch[i];
                const ZorvFilePath path = ZorvFilePath::fromUrl(track.url);
                if (track.cue) {
                    // A track of a CUE sheet is edited in its sheet, never in the image's own tags.
                    AudioTagMetadata patched = AudioTagEditorEngine::applying(patch, tagsOf(track), static_cast<int>(i));
                    // The number names the track's entry in its sheet, as the write below shows,
                    // so whatever number the patch produced is put back to the track's own.
                    patched.trackNumber = track.trackNumber;
                    const CueSheetEditor::Edit edit = CueSheetEditor::Edit::of(patch);
                    // With no sheet file to write to, or nothing in the patch that makes up a
                    // sheet edit, the change lives in the library alone.
                    if (!track.cue->sheetPath || edit.isEmpty()) {
                        ++result.catalogOnly;
                    } else {
                        try {
                            CueSheetEditor::write(ZorvFilePath::fromStoredText(*track.cue->sheetPath), track.trackNumber.value_or(0), edit);
                            ++result.written;
                        } catch (const CueSheetError& error) {
                            // Counted and logged per track, so one sheet that cannot be written
                            // does not stop the rest of the batch.
                            ++result.failed;
                            logger->error(QStringLiteral("Sheet write failed for %1: %2").arg(track.title, error.description()),
                                          QStringLiteral("tags"));
                        }
                    }
                    // Both lists grow together, after a failed write too, so position n in one
                    // always belongs to position n in the other.
                    result.ids.append(track.id);
                    result.patched.append(patched);
                    continue;
                }
                // The patch goes over the tags read from the file, not over the library's fields.
                // Fields the patch leaves alone are therefore written back as the file had them,
                // and reach the library from there as well. The index is the track's place in the
                // batch, in library order, counting sheet tracks.
                const AudioTagMetadata patched = AudioTagEditorEngine::applying(
                    patch, AudioTagEditorEngine::readMetadata(path), static_cast<int>(i));
                // A format that cannot be written directly is not a failure: the track is counted
                // as catalog-only and still takes the new values in the library.
                if (AudioTagEditorEngine::supportsDirectBinaryWrite(path)) {
                    try {
                        AudioTagEditorEngine::writeMetadata(patched, path);
                        ++result.written;
                    } catch (const std::exception& error) {
                        ++result.failed;
                        logger->error(QStringLiteral("Tag write failed for %1: %2").arg(fileNameOf(track), describe(error)),
                                      QStringLiteral("tags"));
                    }
                } else {
                    ++result.catalogOnly;
                }
                result.ids.append(track.id);
                result.patched.append(patched);
            }
            return result;
        },
        [this, count = batch->size()](Result result) {
            // Taken once, so all tracks of the batch carry the same modification time.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            changeLibraryTracks(result.ids, [&](AudioTrack& track, qsizetype position) {
                const AudioTagMetadata& patched = result.patched[position];
                // An empty title is ignored, so a track never loses its title here. The other
                // texts have no such check: an artist that is present but empty clears the track's
                // artist, while an absent one leaves it.
                if (patched.title && !patched.title->isEmpty())
                    track.title = *patched.title;
                if (patched.artist)
                    track.artist = *patched.artist;
                if (patched.album)
                    track.album = *patched.album;
                if (patched.albumArtist)
                    track.albumArtist = *patched.albumArtist;
                if (patched.genre)
                    track.genre = *patched.genre;
                // Year and track number are optional on the track too; an absent value means
                // "unchanged", so this path cannot clear them.
                if (patched.year)
                    track.year = patched.year;
                if (patched.trackNumber)
                    track.trackNumber = patched.trackNumber;
                if (result.artworkKey) {
                    track.hasEmbeddedArtwork = true;
                    track.artworkCacheKey = result.artworkKey;
                }
                // Stamped on catalog-only tracks too; the time is the moment the library takes the
                // result, not one read back from the file.
                track.fileModifiedAt = now;
            });
            // Saved before the signal, so whoever reacts to patchApplied finds the new values both
            // in the library and handed to its save.
            m_library.save(StudioLibrary::Save::now);
            Q_EMIT patchApplied();
            // The flag drops once the library holds the new values, so whoever waits for it sees them.
            endTagBatch();
            // Each track adds to exactly one counter, so the three add up to the batch. For 5
            // tracks with 3 written, 1 catalog-only and 1 failed, the toast gives 5, 3 and 1, and
            // the sentence below adds the last 1. The numbers are turned into strings because the
            // arg() that fills several places at once takes strings.
            QString message = t(QStringLiteral("Updated tags on %1 track(s) (%2 written to audio files, %3 catalog-only)."),
                                QStringLiteral("%1 parça etiketlendi (%2 ses dosyasına yazıldı, %3 kütüphanede)."))
                                  .arg(QString::number(count), QString::number(result.written), QString::number(result.catalogOnly));
            // A write that failed is never reported as a success.
            if (result.failed > 0)
                message += u' ' + t(QStringLiteral("%1 file(s) could not be written."), QStringLiteral("%1 dosya yazılamadı."))
                                      .arg(result.failed);
            m_toasts.show(message, result.failed > 0);
        });
}

void StudioTags::fillTagsFromFilenames(const QList<QUuid>& trackIDs)
{
    // Shares the busy flag with the other two operations, so it cannot run while a patch or a
    // rename is under way.
    const std::optional<QList<AudioTrack>> batch = beginTagBatch(trackIDs);
    if (!batch)
        return;
    struct Result {
        QList<QUuid> ids;
        QList<FilenameTagSuggestion> suggestions; // by position in `ids`
        int written = 0;
    };
    m_workers.run<Result>(
        this,
        [batch = *batch] {
            Result result;
            for (const AudioTrack& track : batch) {
                // The file of a sheet's track is the album image: its name names no track.
                if (track.cue)
                    continue;
                const ZorvFilePath path = ZorvFilePath::fromUrl(track.url);
                const FilenameTagSuggestion suggestion = AudioTagEditorEngine::parseFilenameToTags(fileNameOf(track));
                // Starting from the file's present tags keeps those a file name says nothing
                // about, such as album or genre, when the record is written back.
                AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
                // The title is always replaced; artist, track and disc number only when the name
                // yielded them, so a name without an artist keeps the file's artist.
                metadata.title = suggestion.title;
                if (suggestion.artist)
                    metadata.artist = suggestion.artist;
                if (suggestion.trackNumber)
                    metadata.trackNumber = suggestion.trackNumber;
                if (suggestion.discNumber)
                    metadata.discNumber = suggestion.discNumber;
                if (AudioTagEditorEngine::supportsDirectBinaryWrite(path)) {
                    try {
                        AudioTagEditorEngine::writeMetadata(metadata, path);
                        ++result.written;
                    } catch (const std::exception&) {
                        // The library still takes the names; the file keeps its tags.
                    }
                }
                // Outside the write's condition, so a track in a format that cannot be written is
                // also taken into the library.
                result.ids.append(track.id);
                result.suggestions.append(suggestion);
            }
            return result;
        },
        [this](Result result) {
            // Counts the tracks parsed, not the batch: tracks of a CUE sheet were passed over and
            // are not in it. The list may even be empty, and the batch still ends and reports 0.
            const auto count = result.ids.size();
            const QDateTime now = QDateTime::currentDateTimeUtc();
            changeLibraryTracks(result.ids, [&](AudioTrack& track, qsizetype position) {
                const FilenameTagSuggestion& suggestion = result.suggestions[position];
                // The same rule as for the file: title always, the rest only when found. The
                // library's own values stay where the name gave nothing, even if the file's tags
                // differ from them.
                track.title = suggestion.title;
                if (suggestion.artist)
                    track.artist = *suggestion.artist;
                if (suggestion.trackNumber)
                    track.trackNumber = suggestion.trackNumber;
                if (suggestion.discNumber)
                    track.discNumber = suggestion.discNumber;
                track.fileModifiedAt = now;
            });
            m_library.save(StudioLibrary::Save::now);
            endTagBatch();
            // Files that were not written show only as the gap between the two numbers: 10 parsed
            // and 8 written means 2 tracks changed in the library alone.
            m_toasts.show(t(QStringLiteral("Parsed filenames into tags for %1 track(s) (%2 written to disk)."),
                            QStringLiteral("%1 parça dosya adından etiketlendi (%2 diske yazıldı)."))
                              .arg(QString::number(count), QString::number(result.written)));
        });
}

void StudioTags::renameFilesFromTags(const QList<QUuid>& trackIDs, FilenameTemplate filenameTemplate)
{
    const std::optional<QList<AudioTrack>> batch = beginTagBatch(trackIDs);
    if (!batch)
        return;
    // What the library needs to follow one moved file. The two sidecar paths together tell three
    // cases apart: both empty for no lyrics, both set for lyrics moved, only the old one set for
    // lyrics left behind.
    struct Renamed {
        QUuid id;
        QString oldPath;
        QUrl newURL;
        QString oldSidecar; // the lyrics named after the old file, if any
        QString newSidecar; // where they moved; empty when they could not
    };
    ZorvAppLogger* logger = &m_logger;
    // The file of a sheet's track is the album image, which holds the other tracks and is named in the sheet.
    const bool keepsSheetTracks = std::any_of(batch->cbegin(), batch->cend(), [](const AudioTrack& track) { return track.cue.has_value(); });
    m_workers.run<QList<Renamed>>(
        this,
        [batch = *batch, filenameTemplate, logger] {
            QList<Renamed> renamed;
            for (const AudioTrack& track : batch) {
                if (track.cue)
                    continue;
                try {
                    const QUrl moved = AudioTagEditorEngine::renameTrackFile(track, filenameTemplate);
                    // The file already had the name the template gives, so there is nothing to
                    // update and it is not counted as renamed.
                    if (moved == track.url)
                        continue;
                    Renamed record {track.id, track.url.toLocalFile(), moved, {}, {}};
                    // The lyrics named after the file go with it, or they would no longer be found.
                    const ZorvFilePath oldPath = ZorvFilePath::fromUrl(track.url);
                    // Looked up by the old path although the audio file has already moved, since
                    // the lyrics still carry the old name.
                    if (const std::optional<ZorvFilePath> sidecar = LyricsParserEngine::findSidecarPath(oldPath)) {
                        const ZorvFilePath target = ZorvFilePath::fromUrl(moved).withSuffix(QByteArrayView(".lrc"));
                        record.oldSidecar = sidecar->toStoredText();
                        // The call returns something that tests true when the rename failed, so
                        // the negated branch is the success. On failure newSidecar stays empty,
                        // which the library step reads as "left behind".
                        if (!ZorvFileSystem::renameWithoutReplacing(*sidecar, target)) {
                            record.newSidecar = target.toStoredText();
                        } else {
                            logger->warn(QStringLiteral("Lyrics %1 stay under their old name").arg(sidecar->displayName()),
                                         QStringLiteral("tags"));
                        }
                    }
                    // Recorded whether or not the lyrics could follow: the audio file has moved,
                    // and the library must learn its new URL.
                    renamed.append(record);
                } catch (const std::exception& error) {
                    // A file that cannot be renamed is logged and left out of the result, so its
                    // library entry keeps the old URL and the others go on.
                    logger->warn(QStringLiteral("Rename skipped for %1: %2").arg(fileNameOf(track), describe(error)),
                                 QStringLiteral("tags"));
                }
            }
            return renamed;
        },
        [this, filenameTemplate, keepsSheetTracks](QList<Renamed> renamed) {
            // When no file moved, the library is neither changed nor saved; the flag is still
            // dropped and the toast still shown.
            if (!renamed.isEmpty()) {
                QList<QUuid> ids;
                for (const Renamed& record : std::as_const(renamed))
                    ids.append(record.id);
                QList<std::pair<QString, QString>> moves;
                changeLibraryTracks(ids, [&](AudioTrack& track, qsizetype position) {
                    const Renamed& record = renamed[position];
                    track.url = record.newURL;
                    // Only a path that named the moved sidecar is rewritten. Lyrics linked from
                    // elsewhere keep their path, and a track without one stays so, as the moved
                    // file is found by its new name.
                    if (!record.newSidecar.isEmpty() && track.lyricsPath == record.oldSidecar)
                        track.lyricsPath = record.newSidecar;
                    // Lyrics left under the old name are no longer found by name: the track points at them.
                    if (!record.oldSidecar.isEmpty() && record.newSidecar.isEmpty() && !track.lyricsPath)
                        track.lyricsPath = record.oldSidecar;
                    moves.append({record.oldPath, record.newURL.toLocalFile()});
                });
                // The old and new paths were gathered while the tracks changed; the playlists
                // follow before the save, so that one save covers both.
                m_library.movePlaylistEntries(moves);
                m_library.save(StudioLibrary::Save::now);
            }
            endTagBatch();
            // Only files that moved: of 10 tracks with 2 already rightly named and 1 that failed,
            // the toast says 7.
            const auto count = renamed.size();
            QString message = t(QStringLiteral("Renamed %1 file(s) using template %2."), QStringLiteral("%1 dosya yeniden adlandırıldı."))
                                  .arg(QString::number(count), filenameTemplate.displayExample());
            if (keepsSheetTracks)
                message += u' ' + t(QStringLiteral("Tracks of a CUE sheet keep their file's name: it is the album image."),
                                    QStringLiteral("CUE sayfasının parçaları dosya adını korur: o dosya albümün kendisidir."));
            m_toasts.show(message);
        });
}
