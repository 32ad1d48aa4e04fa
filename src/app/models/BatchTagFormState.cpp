/*
 * Runs the tag editor's form: it decides which tracks are edited, fills the fields from them and
 * turns the fields into a patch for the studio's tag operations. refreshTargets() is the one place
 * where the targets are replaced, and loadFields() the one that overwrites the text fields from
 * them. Studio signals reach these through preloadFieldsFromTarget(), which reloads
 * unconditionally, or followTargets(), which reloads only for other tracks. The operations refresh
 * the targets first and then hand their ids to the studio, and the end of an operation reloads the
 * form.
 */
#include "app/models/BatchTagFormState.h"

#include "app/controller/MusicFileChooser.h"
#include "app/controller/MusicStudioViewModel.h"
#include "core/tags/AudioTagEditorEngine.h"
#include "core/tags/FilenameTemplate.h"

#include "kit/files/ZorvFilePath.h"
#include "kit/files/ZorvFileSystem.h"

#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace {

QString fileNameOf(const AudioTrack& track)
{
    return ZorvFilePath::fromUrl(track.url).displayName();
}

QList<QUuid> idsOf(const QList<AudioTrack>& tracks)
{
    QList<QUuid> ids;
    ids.reserve(tracks.size());
    for (const AudioTrack& track : tracks)
        ids.append(track.id);
    return ids;
}

// The cover cropped to a square with rounded corners, as the editor shows it, as a PNG data URL;
// empty when the bytes are no picture.
QString roundedPreviewURL(const QImage& cover)
{
    if (cover.isNull())
        return {};
    constexpr int side = 240;
    constexpr qreal radius = 24;
    // Expanding makes the shorter side 240, so the longer one overhangs and is cropped evenly by
    // the centred draw below. A 600 by 400 cover becomes 360 by 240 and is drawn at x = (240 -
    // 360) / 2 = -60.
    const QImage scaled = cover.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage preview(side, side, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(corners);
    painter.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    // Painting has to be finished before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    preview.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Narrower than QString::trimmed(): a line break is not a blank here, so parseYear() rejects text
// that ends in one.
bool isBlank(QChar character)
{
    return character == u' ' || character == u'\t';
}

} // namespace

void BatchTagFormState::setStudio(MusicStudioViewModel* studio)
{
    if (studio == m_studio)
        return;
    if (m_studio) {
        disconnect(m_studio, nullptr, this, nullptr);
        disconnect(&m_studio->library(), nullptr, this, nullptr);
        disconnect(&m_studio->browser(), nullptr, this, nullptr);
        disconnect(&m_studio->player(), nullptr, this, nullptr);
        disconnect(&m_studio->tags(), nullptr, this, nullptr);
    }
    m_studio = studio;
    if (m_studio) {
        // Takes over the present state, so that an operation already running when the studio is
        // set is still noticed when it finishes.
        m_wasProcessingTags = m_studio->tags().isProcessingTags();
        // A new selection reloads the fields at once, whereas library and player changes go
        // through followTargets(), which spares typed text while the tracks stay the same.
        connect(&m_studio->browser(), &StudioBrowser::selectedTrackIDsChanged, this, &BatchTagFormState::preloadFieldsFromTarget);
        connect(&m_studio->tags(), &StudioTags::isProcessingTagsChanged, this, &BatchTagFormState::onProcessingTagsChanged);
        connect(&m_studio->library(), &StudioLibrary::tracksChanged, this, &BatchTagFormState::followTargets);
        connect(&m_studio->library(), &StudioLibrary::trackChanged, this, &BatchTagFormState::followTargets);
        connect(&m_studio->player(), &StudioPlayer::currentTrackChanged, this, &BatchTagFormState::followTargets);
    }
    Q_EMIT studioChanged();
    preloadFieldsFromTarget();
}

void BatchTagFormState::setAutoNumberStart(int start)
{
    // Clamping comes before the comparison, so 150 counts as 99 and announces nothing when 99 is
    // already set.
    start = std::clamp(start, 1, 99);
    if (start == m_autoNumberStart)
        return;
    m_autoNumberStart = start;
    Q_EMIT autoNumberChanged();
}

void BatchTagFormState::setRenameTemplateIndex(int index)
{
    // Refusing indexes outside the list keeps the unchecked allCases()[m_renameTemplateIndex]
    // lookups in renamePreview() and renameFiles() within range.
    if (index == m_renameTemplateIndex || index < 0 || index >= FilenameTemplate::caseCount)
        return;
    m_renameTemplateIndex = index;
    Q_EMIT renameTemplateChanged();
    Q_EMIT previewChanged();
}

QStringList BatchTagFormState::templateChoices()
{
    QStringList choices;
    for (const FilenameTemplate filenameTemplate : FilenameTemplate::allCases())
        choices.append(filenameTemplate.displayExample());
    return choices;
}

int BatchTagFormState::directlyWritableCount() const
{
    return static_cast<int>(std::count_if(m_targets.cbegin(), m_targets.cend(), [](const AudioTrack& track) {
        return AudioTagEditorEngine::supportsDirectBinaryWrite(ZorvFilePath::fromUrl(track.url));
    }));
}

QString BatchTagFormState::firstTargetArtworkKey() const
{
    return m_targets.isEmpty() ? QString() : m_targets.first().artworkCacheKey.value_or(QString());
}

QString BatchTagFormState::parsePreviewFileLine() const
{
    return m_targets.isEmpty() ? QString() : QStringLiteral("Preview: ") + fileNameOf(m_targets.first());
}

QString BatchTagFormState::parsePreviewTagsLine() const
{
    if (m_targets.isEmpty())
        return {};
    const FilenameTagSuggestion suggestion = AudioTagEditorEngine::parseFilenameToTags(fileNameOf(m_targets.first()));
    // All three values go into a single arg() call, so a "%1" inside an artist or title is not
    // taken for a placeholder. A missing number shows as 0 and a missing artist as a dash.
    return QStringLiteral("→ #%1 · %2 · %3")
        .arg(QString::number(suggestion.trackNumber.value_or(0)), suggestion.artist.value_or(QStringLiteral("—")), suggestion.title);
}

QString BatchTagFormState::renamePreview() const
{
    if (m_targets.isEmpty())
        return {};
    const FilenameTemplate filenameTemplate = FilenameTemplate::allCases()[m_renameTemplateIndex];
    return QStringLiteral("→ ") + AudioTagEditorEngine::formatFilename(m_targets.first(), filenameTemplate);
}

bool BatchTagFormState::refreshTargets()
{
    QList<AudioTrack> targets;
    if (m_studio) {
        targets = m_studio->browser().selectedTracks();
        if (targets.isEmpty() && m_studio->player().currentTrack())
            targets.append(*m_studio->player().currentTrack());
        if (targets.isEmpty() && !m_studio->library().tracks().isEmpty())
            targets.append(m_studio->library().tracks().first());
    }
    // Whole tracks are compared here but only ids below. A track whose tags changed therefore
    // updates the previews, yet the result is false and followTargets() leaves the typed fields
    // alone.
    if (targets == m_targets)
        return false;
    // Must be worked out before the move, since targetIDs() reads the old m_targets. The order of
    // the ids counts too.
    const bool otherTracks = idsOf(targets) != targetIDs();
    m_targets = std::move(targets);
    Q_EMIT targetsChanged();
    Q_EMIT previewChanged();
    return otherTracks;
}

void BatchTagFormState::followTargets()
{
    // Fields typed for one set of tracks must never be written to another: when the playing track
    // stands in for an empty selection and playback moves on, the form follows.
    if (refreshTargets())
        loadFields();
}

void BatchTagFormState::preloadFieldsFromTarget()
{
    // The result is ignored on purpose: the fields reload even for the same tracks, which discards
    // unsaved typing.
    refreshTargets();
    loadFields();
}

void BatchTagFormState::loadFields()
{
    setPickedCover(std::nullopt);
    if (m_targets.size() == 1) {
        const AudioTrack& track = m_targets.first();
        m_titleInput = track.title;
        m_artistInput = track.artist;
        m_albumInput = track.album;
        m_albumArtistInput = track.albumArtist;
        m_genreInput = track.genre;
        m_yearInput = track.year ? QString::number(*track.year) : QString();
    } else {
        // Titles belong to single tracks, so several targets get no common title, and patch()
        // leaves the title out for them.
        m_titleInput.clear();
        m_artistInput = commonValue(m_targets, &AudioTrack::artist);
        m_albumInput = commonValue(m_targets, &AudioTrack::album);
        m_albumArtistInput = commonValue(m_targets, &AudioTrack::albumArtist);
        m_genreInput = commonValue(m_targets, &AudioTrack::genre);
        m_yearInput = commonYear(m_targets);
    }
    Q_EMIT fieldsChanged();
}

void BatchTagFormState::onProcessingTagsChanged()
{
    const bool processing = m_studio && m_studio->tags().isProcessingTags();
    // Only the step from running to not running counts as finished; a repeated signal in either
    // state does nothing. Losing the studio in mid-operation also reads as not running.
    const bool finished = m_wasProcessingTags && !processing;
    m_wasProcessingTags = processing;
    if (finished)
        preloadFieldsFromTarget();
}

BatchTagPatch BatchTagFormState::patch() const
{
    BatchTagPatch patch;
    // Guards against giving one title to several tracks, whatever m_titleInput holds.
    if (m_targets.size() == 1)
        patch.title = nonEmpty(m_titleInput);
    patch.artist = nonEmpty(m_artistInput);
    patch.album = nonEmpty(m_albumInput);
    patch.albumArtist = nonEmpty(m_albumArtistInput);
    patch.genre = nonEmpty(m_genreInput);
    // Text that is no number yields no year, just as an empty field does.
    patch.year = parseYear(m_yearInput);
    patch.artworkData = m_selectedArtworkData;
    if (m_autoNumberEnabled)
        patch.autoNumberStart = m_autoNumberStart;
    return patch;
}

void BatchTagFormState::applyMetadataChanges()
{
    refreshTargets();
    if (m_studio && !m_targets.isEmpty())
        m_studio->tags().applyBatchTagPatch(patch(), targetIDs());
}

void BatchTagFormState::extractTagsFromFilenames()
{
    // The ids are taken from the targets as they are at this moment, and with none nothing is
    // started.
    refreshTargets();
    if (m_studio && !m_targets.isEmpty())
        m_studio->tags().fillTagsFromFilenames(targetIDs());
}

void BatchTagFormState::renameFiles()
{
    refreshTargets();
    if (m_studio && !m_targets.isEmpty())
        m_studio->tags().renameFilesFromTags(targetIDs(), FilenameTemplate::allCases()[m_renameTemplateIndex]);
}

void BatchTagFormState::selectAllLibrary()
{
    if (!m_studio)
        return;
    QSet<QUuid> all;
    all.reserve(m_studio->library().tracks().size());
    for (const AudioTrack& track : m_studio->library().tracks())
        all.insert(track.id);
    // The form is not touched here: it follows through the browser's selectedTrackIDsChanged.
    m_studio->browser().setSelectedTrackIDs(all);
}

void BatchTagFormState::pickCoverArtFile()
{
    MusicFileChooser* chooser = m_studio ? m_studio->fileChooser() : nullptr;
    if (!chooser)
        return;
    // The answer arrives through a callback that may outlive the form, so it holds a guarded
    // pointer instead of this.
    const QPointer<BatchTagFormState> guard(this);
    chooser->openFiles({m_studio->language().t(QStringLiteral("Choose Cover Art"), QStringLiteral("Kapak Seç")),
                        {m_studio->language().t(QStringLiteral("Images (*.jpg *.jpeg *.png)"), QStringLiteral("Resimler (*.jpg *.jpeg *.png)"))},
                        false,
                        {}},
                       [guard](QList<QUrl> chosen) {
                           if (!guard || chosen.isEmpty())
                               return;
                           QFile file;
                           // A true result means that opening failed.
                           if (ZorvFileSystem::openForReading(ZorvFilePath::fromUrl(chosen.first()), file))
                               return; // an unreadable file changes nothing
                           guard->setPickedCover(file.readAll());
                       });
}

void BatchTagFormState::setPickedCover(std::optional<QByteArray> data)
{
    if (data == m_selectedArtworkData)
        return;
    m_selectedArtworkData = std::move(data);
    // Cleared first, so that the old preview does not remain when the cover is dropped.
    m_selectedArtworkPreviewURL.clear();
    if (m_selectedArtworkData)
        m_selectedArtworkPreviewURL = roundedPreviewURL(QImage::fromData(*m_selectedArtworkData));
    Q_EMIT pickedCoverChanged();
}

QList<QUuid> BatchTagFormState::targetIDs() const
{
    return idsOf(m_targets);
}

QString BatchTagFormState::commonValue(const QList<AudioTrack>& tracks, QString AudioTrack::*field)
{
    if (tracks.isEmpty())
        return {};
    const QString& first = tracks.first().*field;
    // One differing track is enough: genres Rock, Rock and an empty one give an empty field.
    for (const AudioTrack& track : tracks)
        if (track.*field != first)
            return {};
    return first;
}

QString BatchTagFormState::commonYear(const QList<AudioTrack>& tracks)
{
    std::optional<int> common;
    for (const AudioTrack& track : tracks) {
        // Tracks without a year are passed over, unlike empty values in commonValue(). None, 1999,
        // 1999 gives "1999", while 1999, 2001 gives an empty text.
        if (!track.year)
            continue;
        if (common && *common != *track.year)
            return {};
        common = track.year;
    }
    return common ? QString::number(*common) : QString();
}

std::optional<QString> BatchTagFormState::nonEmpty(const QString& text)
{
    // Only the ends are trimmed; spaces inside the text stay.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<int> BatchTagFormState::parseYear(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    // The sign is split off and put back at the end: " -44 " becomes "-44", then 44, then -44.
    // Only one sign is removed, so "+-5" fails the digit check.
    QStringView number = QStringView(text).mid(begin, end - begin);
    const bool negative = number.startsWith(u'-');
    if (negative || number.startsWith(u'+'))
        number = number.mid(1);
    // Checked before toInt(), which by itself would let through blanks or a second sign after the
    // one removed.
    if (number.isEmpty() || !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int value = number.toInt(&ok);
    // Digits alone can still overflow an int, as 99999999999 does, and then there is no year.
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}
