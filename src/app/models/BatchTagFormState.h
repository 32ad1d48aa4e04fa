#pragma once

#include "core/model/AudioTrack.h"
#include "core/tags/BatchTagPatch.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class MusicStudioViewModel;
Q_MOC_INCLUDE("app/controller/MusicStudioViewModel.h")

// The tag editor's form: the fields as typed, the picked cover, the automation template, and what the
// form edits (the selected tracks, else the playing one, else the library's first). The fields reload
// from those tracks when the editor appears, when they change and when a tag operation finishes.
// Made by the editor (ZorvMusic.BatchTagFormState { studio: Studio }); main thread only.
class BatchTagFormState : public QObject {
    Q_OBJECT
    Q_PROPERTY(MusicStudioViewModel* studio READ studio WRITE setStudio NOTIFY studioChanged)

    Q_PROPERTY(QString titleInput MEMBER m_titleInput NOTIFY fieldsChanged)
    Q_PROPERTY(QString artistInput MEMBER m_artistInput NOTIFY fieldsChanged)
    Q_PROPERTY(QString albumInput MEMBER m_albumInput NOTIFY fieldsChanged)
    Q_PROPERTY(QString albumArtistInput MEMBER m_albumArtistInput NOTIFY fieldsChanged)
    Q_PROPERTY(QString genreInput MEMBER m_genreInput NOTIFY fieldsChanged)
    Q_PROPERTY(QString yearInput MEMBER m_yearInput NOTIFY fieldsChanged)
    Q_PROPERTY(bool autoNumberEnabled MEMBER m_autoNumberEnabled NOTIFY autoNumberChanged)
    Q_PROPERTY(int autoNumberStart READ autoNumberStart WRITE setAutoNumberStart NOTIFY autoNumberChanged)
    // Index into `templateChoices`.
    Q_PROPERTY(int renameTemplate READ renameTemplateIndex WRITE setRenameTemplateIndex NOTIFY renameTemplateChanged)
    Q_PROPERTY(QStringList templateChoices READ templateChoices CONSTANT)

    Q_PROPERTY(bool hasPickedCover READ hasPickedCover NOTIFY pickedCoverChanged)
    // The picked cover cropped square with rounded corners, as a PNG data URL for the preview; empty when
    // none was picked or it does not decode.
    Q_PROPERTY(QString pickedCoverURL READ pickedCoverURL NOTIFY pickedCoverChanged)

    Q_PROPERTY(int targetCount READ targetCount NOTIFY targetsChanged)
    // Targets whose tags are written into the file itself (MP3 and FLAC).
    Q_PROPERTY(int directlyWritableCount READ directlyWritableCount NOTIFY targetsChanged)
    Q_PROPERTY(bool editsTitle READ editsTitle NOTIFY targetsChanged)
    Q_PROPERTY(QString firstTargetArtworkKey READ firstTargetArtworkKey NOTIFY targetsChanged)
    Q_PROPERTY(QString parsePreviewFileLine READ parsePreviewFileLine NOTIFY targetsChanged)
    Q_PROPERTY(QString parsePreviewTagsLine READ parsePreviewTagsLine NOTIFY targetsChanged)
    Q_PROPERTY(QString renamePreview READ renamePreview NOTIFY previewChanged)

public:
    using QObject::QObject;

    MusicStudioViewModel* studio() const { return m_studio; }
    void setStudio(MusicStudioViewModel* studio);

    int autoNumberStart() const { return m_autoNumberStart; }
    void setAutoNumberStart(int start);
    int renameTemplateIndex() const { return m_renameTemplateIndex; }
    void setRenameTemplateIndex(int index);
    static QStringList templateChoices();

    bool hasPickedCover() const { return m_selectedArtworkData.has_value(); }
    QString pickedCoverURL() const { return m_selectedArtworkPreviewURL; }

    const QList<AudioTrack>& targetTracks() const { return m_targets; }
    int targetCount() const { return static_cast<int>(m_targets.size()); }
    int directlyWritableCount() const;
    bool editsTitle() const { return m_targets.size() == 1; }
    QString firstTargetArtworkKey() const;
    QString parsePreviewFileLine() const;
    QString parsePreviewTagsLine() const;
    QString renamePreview() const;

    // The fields from the target tracks; the picked cover is forgotten.
    Q_INVOKABLE void preloadFieldsFromTarget();
    // Writes the form to the targets' tags (empty fields keep what the tracks have).
    Q_INVOKABLE void applyMetadataChanges();
    Q_INVOKABLE void pickCoverArtFile();
    Q_INVOKABLE void selectAllLibrary();
    Q_INVOKABLE void extractTagsFromFilenames();
    Q_INVOKABLE void renameFiles();

    // What the form would write now.
    BatchTagPatch patch() const;

    // The value every track has for a field, or empty when they differ (an empty value counts).
    static QString commonValue(const QList<AudioTrack>& tracks, QString AudioTrack::*field);
    // The one year the tracks that have a year agree on, or empty.
    static QString commonYear(const QList<AudioTrack>& tracks);
    // Trimmed of white space and line breaks; none when nothing is left.
    static std::optional<QString> nonEmpty(const QString& text);
    // A decimal number with an optional sign between blanks; none for anything else.
    static std::optional<int> parseYear(const QString& text);

Q_SIGNALS:
    void studioChanged();
    void fieldsChanged();
    void autoNumberChanged();
    void renameTemplateChanged();
    void pickedCoverChanged();
    void targetsChanged();
    void previewChanged();

private:
    // Whether other tracks than before are now the targets.
    bool refreshTargets();
    void followTargets();
    void loadFields();
    void onProcessingTagsChanged();
    void setPickedCover(std::optional<QByteArray> data);
    QList<QUuid> targetIDs() const;

    QPointer<MusicStudioViewModel> m_studio;
    QList<AudioTrack> m_targets;
    bool m_wasProcessingTags = false;

    QString m_titleInput;
    QString m_artistInput;
    QString m_albumInput;
    QString m_albumArtistInput;
    QString m_genreInput;
    QString m_yearInput;
    bool m_autoNumberEnabled = false;
    int m_autoNumberStart = 1;
    int m_renameTemplateIndex = 0;
    std::optional<QByteArray> m_selectedArtworkData;
    QString m_selectedArtworkPreviewURL;
};
