#pragma once

#include "core/cue/CueSheet.h"
#include "core/model/AudioTrack.h"

#include <QList>
#include <QUuid>

#include <optional>

// Turns a sheet and the record of its image file, scanned whole, into the image's tracks. A track runs
// from its INDEX 01 to the next track's INDEX 01 in the same file, so the pause before a track (its
// INDEX 00) ends the track before it; the first track of a file begins at its INDEX 00 when it has one,
// so nothing of the file is left out. The sheet's fields come first; the image's tags fill what it
// leaves out. Stateless; any thread.
class CueTrackLayout {
public:
    // `fileInSheet` is the FILE name the sheet gives the image; empty for a sheet the image carries,
    // whose tracks all lie in it. `sheetPath` is the .cue file as stored text, if the sheet is one.
    // Throws CueSheetError when no track lies in the image or one begins past its end.
    static QList<AudioTrack> tracks(const CueSheet& sheet, const QString& fileInSheet, const AudioTrack& image,
                                    const std::optional<QString>& sheetPath,
                                    const std::optional<QDateTime>& sheetModifiedAt = std::nullopt);

    // The same for every scan of the same image: from its path (as stored text, in UTF-8) and the track's number.
    static QUuid trackID(QByteArrayView imagePath, int number);
};
