#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The kit views' way to zorvText: ZorvLocalizedText.text("English", "Türkçe", language), with the
// view's language code as the last argument so that the binding follows a switch of language.
class ZorvLocalizedText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ZorvLocalizedText(QObject* parent = nullptr) : QObject(parent) {}

    // An unknown code means the current language.
    Q_INVOKABLE static QString text(const QString& en, const QString& tr, const QString& languageCode);
};
