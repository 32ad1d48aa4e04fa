#pragma once

#include "core/cue/CueSheetFile.h"
#include "kit/files/ZorvFilePath.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Which audio files the sheets of a scan describe. A sheet describes the files its FILE lines name, looked
// up beside the sheet: by the exact name, then ignoring case, then by the name's stem with any audio
// extension (rips name the .wav they were made from, and the image is compressed afterwards). A file
// named by two sheets goes with the first. A sheet the library knows unchanged since it was read need
// not be read again to say which images it describes (addUnread); it is read when one of them changed.
// Built on the scanning thread; read only afterwards.
class CueSheetImages {
public:
    struct Image {
        ZorvFilePath sheetPath;
        std::optional<QDateTime> sheetModified;
        std::shared_ptr<const CueSheetFile> sheet; // none for a sheet added unread
        QString fileInSheet;                       // the FILE name that led to the image; empty when unread
    };

    // A sheet's file read and parsed, or why it could not be. Reading is most of the cost of sheets, and
    // may be done on any thread beforehand.
    struct ReadSheet {
        ZorvFilePath path;
        std::shared_ptr<const CueSheetFile> file; // none when it cannot be used
        QString failure;

        static ReadSheet of(const ZorvFilePath& path);
    };

    // `sheets` and `audioFiles` as the walk found them. Sheets that cannot be used, sheets read in a
    // legacy code page and files claimed twice are described in `notes`.
    static CueSheetImages find(const QList<ZorvFilePath>& sheets, const QList<ZorvFilePath>& audioFiles, QStringList& notes);
    static CueSheetImages find(const QList<ReadSheet>& sheets, const QList<ZorvFilePath>& audioFiles, QStringList& notes);

    // A sheet not read now, with the modification time it had when it was, describing the images whose
    // paths (as stored text) the library knows from it. An image described already keeps its sheet.
    void addUnread(const ZorvFilePath& sheet, const std::optional<QDateTime>& modified, const QStringList& images);
    // By the image's path as stored text.
    const Image* image(const QString& storedPath) const;
    // `image` with its sheet read, for an image added unread: the sheet, parsed, and the FILE name of
    // it that leads to the image among `audioFiles` (the files beside it). Throws CueSheetError when the
    // sheet cannot be read or no longer names the image.
    static Image read(const Image& image, const ZorvFilePath& imagePath, const QList<ZorvFilePath>& audioFiles);
    bool isEmpty() const { return m_images.isEmpty(); }

private:
    QHash<QString, Image> m_images;
};
