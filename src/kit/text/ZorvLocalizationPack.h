#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The content of one translation pack file. Every key is optional; a key present with a value of the
// wrong type makes the file unreadable as a pack. Only `strings` and `templates` take part in lookups.
struct ZorvLocalizationPack {
    QString code;
    QString nativeName;
    QString englishName;
    bool isRTL = false;
    // Key or English text → translation.
    QMap<QString, QString> strings;
    // English template with "{0}", "{1}"… → translated template.
    QMap<QString, QString> templates;

    static std::optional<ZorvLocalizationPack> decode(const QByteArray& json);
    // A pack may also be a flat JSON object of English text → translation.
    static std::optional<QMap<QString, QString>> decodeFlatStrings(const QByteArray& json);
};
