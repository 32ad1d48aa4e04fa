#pragma once

#include "app/controller/WorkerPool.h"
#include "core/model/AudioTrack.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class ArtworkDiskCache;
struct BatchTagPatch;
class FilenameTemplate;
class StudioLanguage;
class StudioLibrary;
class StudioPlayer;
class StudioToasts;
class ZorvAppLogger;

// The tag editor's writes on a batch of library tracks: a patch of fields and cover art written to the
// files (a track of a CUE sheet to its sheet), tags taken from file names, and files renamed from their
// tags, with their lyrics and playlist entries following. One batch at a time; the files are written on
// its own worker, and the library and the playing track follow once a batch is done.
//
// Main thread only; what it is given must outlive it.
class StudioTags : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isProcessingTags READ isProcessingTags NOTIFY isProcessingTagsChanged)

public:
    StudioTags(StudioLibrary& library, StudioPlayer& player, ArtworkDiskCache& artworkCache, StudioLanguage& language,
               StudioToasts& toasts, ZorvAppLogger& logger, QObject* parent = nullptr);

    bool isProcessingTags() const { return m_isProcessingTags; }

    // Each does nothing while a batch runs or for ids the library does not have.
    void applyBatchTagPatch(const BatchTagPatch& patch, const QList<QUuid>& trackIDs);
    void fillTagsFromFilenames(const QList<QUuid>& trackIDs);
    void renameFilesFromTags(const QList<QUuid>& trackIDs, FilenameTemplate filenameTemplate);

Q_SIGNALS:
    void isProcessingTagsChanged();
    // The library holds a patch's new values (the playing track's among them, perhaps).
    void patchApplied();

private:
    // The frame of the tag operations: none (and nothing started) while one runs or for no tracks;
    // otherwise the batch in library order, with isProcessingTags set.
    std::optional<QList<AudioTrack>> beginTagBatch(const QList<QUuid>& trackIDs);
    void endTagBatch();
    // The library's changeTracks, with the current track kept in step.
    void changeLibraryTracks(const QList<QUuid>& ids, const std::function<void(AudioTrack&, qsizetype)>& change);
    void setProcessing(bool processing);
    QString t(const QString& en, const QString& tr) const;

    StudioLibrary& m_library;
    StudioPlayer& m_player;
    ArtworkDiskCache& m_artworkCache;
    StudioLanguage& m_language;
    StudioToasts& m_toasts;
    ZorvAppLogger& m_logger;
    bool m_isProcessingTags = false;
    // Last: destroyed first, so no worker outlives the state above.
    WorkerPool m_workers;
};
