#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The bytes of a sheet as text, and back. Sheets are UTF-8 (with or without a byte order mark), UTF-16
// with a mark, or in the legacy code page of the ripping machine: Windows-1251 where the bytes read as
// Cyrillic words, Windows-1254 where they hold the letters only Turkish uses, else Windows-1252.
struct CueSheetText {
    QString text;
    QByteArray encoding; // "UTF-8", "UTF-8 with BOM", "UTF-16LE", "UTF-16BE", "windows-1251", "windows-1254", "windows-1252"

    static CueSheetText decode(QByteArrayView bytes);
    // `text` in this sheet's encoding (its mark kept); in UTF-8 with a mark when a legacy code page cannot
    // hold every character of it.
    QByteArray encode(const QString& text) const;
    bool isLegacy() const { return encoding.startsWith("windows-"); }
};
