/*
 * Keeps the player's lyrics state filled for the playing track and handles reading, saving,
 * attaching and seeking. A track's start leads to load, which reads on a worker and applies the
 * result when it comes back; a text saved from the editor or attached from a file goes through
 * adopt instead, which also stores its path with the track. Both ways end in setLyrics at the
 * current playback time followed by setHasActiveLyrics, so the flag and the state change together.
 */
#include "app/controller/StudioLyrics.h"

#include "app/controller/MusicFileChooser.h"
#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioLibrary.h"
#include "app/controller/StudioPlayer.h"
#include "app/controller/StudioToasts.h"
#include "core/lyrics/LyricLine.h"
#include "core/lyrics/LyricsParserEngine.h"
#include "core/tags/naming/FileNameParts.h"
#include "kit/files/ZorvFileSystem.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>

#include <algorithm>
#include <exception>

namespace {

// None both for a file that does not open and for one whose bytes are not valid UTF-8, so callers
// treat another encoding like a missing file. An empty file is a success with an empty text.
std::optional<QString> readUtf8File(const ZorvFilePath& path)
{
    QFile file;
    // What openForReading answers tests true when opening failed, hence no negation here.
    if (ZorvFileSystem::openForReading(path, file))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(file.readAll());
    // The decoder converts lazily, when its result becomes a QString. The error is known only
    // after that, so `text` must not become an `auto` that is converted later.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The lyrics a track names, else those beside its file; none when neither reads.
std::optional<ParsedLyrics> readLyrics(const QUrl& trackURL, const std::optional<QString>& lyricsPath)
{
    // A named file that does not read falls through to the sidecar. One that reads is the answer
    // even when it parses to no lines.
    if (lyricsPath) {
        const ZorvFilePath path = ZorvFilePath::fromStoredText(*lyricsPath);
        if (const std::optional<QString> text = readUtf8File(path))
            return LyricsParserEngine::parse(*text, path.toUrl());
    }
    return LyricsParserEngine::loadSidecar(ZorvFilePath::fromUrl(trackURL));
}

} // namespace

StudioLyrics::StudioLyrics(StudioPlayer& player, StudioLibrary& library, StudioLanguage& language, StudioToasts& toasts,
                           std::function<MusicFileChooser*()> fileChooser, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_library(library)
    , m_language(language)
    , m_toasts(toasts)
    , m_fileChooser(std::move(fileChooser))
    , m_workers(QStringLiteral("com.zorvantis.zorvmusic.studio.lyricsWorkers"))
{
    connect(&m_player, &StudioPlayer::currentTrackChanged, this, &StudioLyrics::currentFileBaseNameChanged);
    connect(&m_player, &StudioPlayer::trackStarted, this, &StudioLyrics::load);
}

QString StudioLyrics::t(const QString& en, const QString& tr) const
{
    return m_language.t(en, tr);
}

QString StudioLyrics::currentFileBaseName() const
{
    const std::optional<AudioTrack>& track = m_player.currentTrack();
    return track ? FileNameParts::baseName(ZorvFilePath::fromUrl(track->url).displayName()) : QString();
}

void StudioLyrics::setHasActiveLyrics(bool has)
{
    if (has == m_hasActiveLyrics)
        return;
    m_hasActiveLyrics = has;
    Q_EMIT hasActiveLyricsChanged();
}

void StudioLyrics::load(const AudioTrack& track)
{
    // Three quick starts after the object is made carry 1, 2 and 3; when the first two results
    // arrive the counter stands at 3 and both are dropped.
    const quint64 generation = ++m_loadGeneration;
    const QUuid trackID = track.id;
    // The reading job holds copies of the URL and the path, so it uses neither `track` nor this
    // object.
    m_workers.run<std::optional<ParsedLyrics>>(
        this, [url = track.url, lyricsPath = track.lyricsPath] { return readLyrics(url, lyricsPath); },
        [this, generation, trackID](std::optional<ParsedLyrics> lyrics) {
            const std::optional<AudioTrack>& current = m_player.currentTrack();
            // The id is compared too, because the current track can go or change without a newer
            // load raising the counter.
            if (generation != m_loadGeneration || !current || current->id != trackID)
                return;
            // Asked before the move below takes the lines away. Lyrics that parsed to no lines are
            // still handed on, but do not count as active.
            const bool hasLines = lyrics && !lyrics->lines.isEmpty();
            m_player.lyricsState()->setLyrics(std::move(lyrics), m_player.currentTime());
            setHasActiveLyrics(hasLines);
        });
}

// Needs a current track, which is read here without a test; both callers make that test first.
void StudioLyrics::adopt(const QString& text, const QString& lyricsPath)
{
    ParsedLyrics lyrics = LyricsParserEngine::parse(text, ZorvFilePath::fromStoredText(lyricsPath).toUrl());
    const bool hasLines = !lyrics.lines.isEmpty();
    m_player.lyricsState()->setLyrics(std::move(lyrics), m_player.currentTime());
    setHasActiveLyrics(hasLines);
    // A playing track that the library does not hold still shows the lyrics, but no path is
    // recorded for it.
    std::optional<AudioTrack> track = m_library.track(m_player.currentTrack()->id);
    if (!track)
        return;
    track->lyricsPath = lyricsPath;
    // The library's track and the player's copy both get the new path, then the library is saved
    // without the pause that other changes may wait for.
    m_library.replaceTrack(*track);
    m_player.setCurrentTrack(*track);
    m_library.save(StudioLibrary::Save::now);
}

void StudioLyrics::saveForCurrentTrack(const QString& text)
{
    if (!m_player.currentTrack())
        return;
    ZorvFilePath savedPath;
    // A failed save arrives as an exception. It returns before adopt, so the lyrics shown and the
    // recorded path stay as they were.
    try {
        savedPath = LyricsParserEngine::saveSidecar(text, ZorvFilePath::fromUrl(m_player.currentTrack()->url));
    } catch (const std::exception& error) {
        m_toasts.show(t(QStringLiteral("Could not save .lrc file: %1"), QStringLiteral(".lrc dosyası kaydedilemedi: %1"))
                          .arg(QString::fromUtf8(error.what())),
                      true);
        return;
    }
    adopt(text, savedPath.toStoredText());
    const QString name = savedPath.displayName();
    m_toasts.show(t(QStringLiteral("Saved synced lyrics to %1."), QStringLiteral("Şarkı sözleri %1 olarak kaydedildi.")).arg(name));
}

QString StudioLyrics::formatTimestamp(double seconds) const
{
    return LyricLine::formatTimestamp(std::max(0.0, seconds));
}

void StudioLyrics::seekToLine(int index)
{
    const std::optional<ParsedLyrics>& lyrics = m_player.lyricsState()->activeLyrics();
    // With 40 lines, index 39 seeks and index 40 does nothing.
    if (!lyrics || index < 0 || index >= lyrics->lines.size())
        return;
    m_player.seek(lyrics->lines[index].timestamp);
}

void StudioLyrics::attachLRCFileViaPanel()
{
    MusicFileChooser* chooser = m_fileChooser();
    if (!m_player.currentTrack() || !chooser)
        return;
    // The chooser may answer after this object is gone. The guard is null then, and it is tested
    // first, before a member is touched.
    const QPointer<StudioLyrics> guard(this);
    chooser->openFiles(
        {t(QStringLiteral("Choose an .lrc file"), QStringLiteral(".lrc dosyası seçin")),
         {t(QStringLiteral("Synced lyrics (*.lrc)"), QStringLiteral("Senkron şarkı sözleri (*.lrc)")),
          t(QStringLiteral("Text files (*.txt)"), QStringLiteral("Metin dosyaları (*.txt)"))},
         false,
         {}},
        [this, guard](QList<QUrl> chosen) {
            // The track is tested again because it can change or end while the chooser is open;
            // the file goes to the track that is current when the answer comes.
            if (!guard || chosen.isEmpty() || !m_player.currentTrack())
                return;
            const ZorvFilePath path = ZorvFilePath::fromUrl(chosen.first());
            const std::optional<QString> text = readUtf8File(path);
            if (!text)
                return;
            adopt(*text, path.toStoredText());
            const QString name = path.displayName();
            m_toasts.show(t(QStringLiteral("Attached synced lyrics: %1"), QStringLiteral("Şarkı sözü bağlandı: %1")).arg(name));
        });
}
