#pragma once

#include "core/lyrics/LyricsTapSync.h"

#include <QObject>
#include <QPointer>

#include <optional>

class MusicStudioViewModel;
Q_MOC_INCLUDE("app/controller/MusicStudioViewModel.h")

// The lyrics workspace's editor: whether its sheet is open, the LRC draft, and the tap-to-sync mode in
// which each tap stamps the draft's next untimed line with the playback time. Saving goes through the
// studio. Made by the workspace (ZorvMusic.LyricsEditorUIState { studio: Studio }); main thread only.
class LyricsEditorUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(MusicStudioViewModel* studio READ studio WRITE setStudio NOTIFY studioChanged)
    Q_PROPERTY(bool showEditorSheet READ showEditorSheet NOTIFY showEditorSheetChanged)
    Q_PROPERTY(QString draftLRCText READ draftLRCText WRITE setDraftLRCText NOTIFY draftLRCTextChanged)

    Q_PROPERTY(bool isTapSyncing READ isTapSyncing NOTIFY tapSyncChanged)
    // Whether the draft has lines without a time to tap along to.
    Q_PROPERTY(bool canTapSync READ canTapSync NOTIFY draftLRCTextChanged)
    Q_PROPERTY(QString tapSyncCurrentLine READ tapSyncCurrentLine NOTIFY tapSyncChanged)
    Q_PROPERTY(QString tapSyncNextLine READ tapSyncNextLine NOTIFY tapSyncChanged)
    Q_PROPERTY(int tapSyncStampedCount READ tapSyncStampedCount NOTIFY tapSyncChanged)
    Q_PROPERTY(int tapSyncLineCount READ tapSyncLineCount NOTIFY tapSyncChanged)
    Q_PROPERTY(bool tapSyncFinished READ tapSyncFinished NOTIFY tapSyncChanged)

public:
    using QObject::QObject;

    MusicStudioViewModel* studio() const { return m_studio; }
    void setStudio(MusicStudioViewModel* studio);

    bool showEditorSheet() const { return m_showEditorSheet; }
    QString draftLRCText() const { return m_draftLRCText; }
    void setDraftLRCText(const QString& text);

    bool isTapSyncing() const { return m_tapSync.has_value(); }
    bool canTapSync() const;
    QString tapSyncCurrentLine() const { return m_tapSync ? m_tapSync->currentLine().value_or(QString()) : QString(); }
    QString tapSyncNextLine() const { return m_tapSync ? m_tapSync->nextLine().value_or(QString()) : QString(); }
    int tapSyncStampedCount() const { return m_tapSync ? m_tapSync->stampedCount() : 0; }
    int tapSyncLineCount() const { return m_tapSync ? m_tapSync->lineCount() : 0; }
    bool tapSyncFinished() const { return m_tapSync && m_tapSync->isFinished(); }

    // "Edit .lrc": the active lyrics as LRC, else a two-line sample.
    Q_INVOKABLE void openEditor();
    // "Create Synced .lrc": a title and artist skeleton for the current track.
    Q_INVOKABLE void createSyncedLRC();
    // Appends a line with the playback time, always at the end of the draft.
    Q_INVOKABLE void insertCurrentTimestamp();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void save();

    Q_INVOKABLE void startTapSync();
    Q_INVOKABLE void stampTapSyncLine();
    Q_INVOKABLE void undoTapSyncStamp();
    Q_INVOKABLE void stopTapSync();

    static QString sampleLRCText();

Q_SIGNALS:
    void studioChanged();
    void showEditorSheetChanged();
    void draftLRCTextChanged();
    void tapSyncChanged();

private:
    void present(const QString& draft);
    void setShowEditorSheet(bool show);
    double playbackTime() const;
    void writeTapSyncDraft();

    QPointer<MusicStudioViewModel> m_studio;
    bool m_showEditorSheet = false;
    QString m_draftLRCText;
    std::optional<LyricsTapSync> m_tapSync;
};
