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
// named by two sheets goes with the first. Built on the scanning thread; read only afterwards.
class CueSheetImages {
public:
    struct Image {
        std::shared_ptr<const CueSheetFile> sheet;
        QString fileInSheet; // the FILE name that led to the image
    };

    // `sheets` and `audioFiles` as the walk found them. Sheets that cannot be used, sheets read in a
    // legacy code page and files claimed twice are described in `notes`.
    static CueSheetImages find(const QList<ZorvFilePath>& sheets, const QList<ZorvFilePath>& audioFiles, QStringList& notes);

    // By the image's path as stored text.
    const Image* image(const QString& storedPath) const;
    bool isEmpty() const { return m_images.isEmpty(); }

private:
    QHash<QString, Image> m_images;
};
