/*
 * Holds the LRC draft and moves the editor between closed, open and tap-syncing. Both ways of
 * opening go through present, which installs a new draft and shows the sheet. During tap-sync a
 * LyricsTapSync made from the draft takes the stamps, and its text is written back after each
 * stamp or undo.
 */
#include "app/models/LyricsEditorUIState.h"

#include "app/controller/MusicStudioViewModel.h"
#include "core/lyrics/LyricLine.h"
#include "core/lyrics/LyricsParserEngine.h"

#include <algorithm>

void LyricsEditorUIState::setStudio(MusicStudioViewModel* studio)
{
    if (studio == m_studio)
        return;
    m_studio = studio;
    Q_EMIT studioChanged();
}

void LyricsEditorUIState::setDraftLRCText(const QString& text)
{
    if (text == m_draftLRCText)
        return;
    m_draftLRCText = text;
    Q_EMIT draftLRCTextChanged();
}

bool LyricsEditorUIState::canTapSync() const
{
    return LyricsTapSync(m_draftLRCText).lineCount() > 0;
}

QString LyricsEditorUIState::sampleLRCText()
{
    return QStringLiteral("[00:00.00]First line\u2026\n[00:05.00]Second line\u2026");
}

void LyricsEditorUIState::openEditor()
{
    if (!m_studio)
        return;
    const std::optional<ParsedLyrics>& lyrics = m_studio->player().lyricsState()->activeLyrics();
    present(lyrics ? LyricsParserEngine::serialize(*lyrics) : sampleLRCText());
}

void LyricsEditorUIState::createSyncedLRC()
{
    if (!m_studio || !m_studio->player().currentTrack())
        return;
    const AudioTrack& track = *m_studio->player().currentTrack();
    // Both values go in through one arg call, so a title that contains "%2" is not taken for the
    // artist's placeholder.
    present(QStringLiteral("[ti:%1]\n[ar:%2]\n[00:00.00]\n").arg(track.title, track.displayArtist()));
}

void LyricsEditorUIState::present(const QString& draft)
{
    // A session left running would still hold the old text and write it over the new draft at the
    // next stamp.
    stopTapSync();
    setDraftLRCText(draft);
    setShowEditorSheet(true);
}

void LyricsEditorUIState::insertCurrentTimestamp()
{
    setDraftLRCText(m_draftLRCText + QStringLiteral("\n[") + LyricLine::formatTimestamp(playbackTime()) + QLatin1Char(']'));
}

void LyricsEditorUIState::cancel()
{
    stopTapSync();
    setShowEditorSheet(false);
}

void LyricsEditorUIState::save()
{
    // Nothing is lost by ending the session first, since each stamp is already in the draft.
    stopTapSync();
    if (m_studio)
        m_studio->lyrics().saveForCurrentTrack(m_draftLRCText);
    setShowEditorSheet(false);
}

void LyricsEditorUIState::startTapSync()
{
    if (m_tapSync || !canTapSync())
        return;
    m_tapSync.emplace(m_draftLRCText);
    Q_EMIT tapSyncChanged();
}

void LyricsEditorUIState::stampTapSyncLine()
{
    if (!m_tapSync || m_tapSync->isFinished())
        return;
    m_tapSync->stamp(playbackTime());
    writeTapSyncDraft();
}

void LyricsEditorUIState::undoTapSyncStamp()
{
    if (m_tapSync && m_tapSync->undo())
        writeTapSyncDraft();
}

void LyricsEditorUIState::stopTapSync()
{
    if (!m_tapSync)
        return;
    m_tapSync.reset();
    Q_EMIT tapSyncChanged();
}

// Call only while a session exists. The tap-sync signal is sent separately because setDraftLRCText
// announces the draft alone, and nothing when the text is unchanged.
void LyricsEditorUIState::writeTapSyncDraft()
{
    setDraftLRCText(m_tapSync->text());
    Q_EMIT tapSyncChanged();
}

void LyricsEditorUIState::setShowEditorSheet(bool show)
{
    if (show == m_showEditorSheet)
        return;
    m_showEditorSheet = show;
    Q_EMIT showEditorSheetChanged();
}

double LyricsEditorUIState::playbackTime() const
{
    // Without a studio the time is 0, and a negative clock reading is raised to 0.
    return m_studio ? std::max(0.0, m_studio->player().clockState()->currentTime()) : 0.0;
}
