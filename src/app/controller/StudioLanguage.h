#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QObject>
#include <QString>

// The studio's interface language and the texts in it. Views reach it as `Studio.language`, a property
// that notifies with every switch, so a binding on `Studio.language.t(en, tr)` follows the language
// without naming it.
//
// Main thread only.
class StudioLanguage : public QObject {
    Q_OBJECT
    // "en", "tr", "pt-BR" …
    Q_PROPERTY(QString code READ code NOTIFY changed)

public:
    explicit StudioLanguage(ZorvLanguage language = ZorvLanguage::current(), QObject* parent = nullptr);

    ZorvLanguage current() const { return m_language; }
    QString code() const { return m_language.rawValue(); }
    // The language `code` names, or the studio's when it names none.
    ZorvLanguage named(const QString& code) const;

    // Makes `language` the studio's and the process's (ZorvLanguage::setCurrent); `changed` only when it
    // differs from the studio's.
    void select(ZorvLanguage language);
    // The same by code; a code that names no language changes nothing.
    Q_INVOKABLE void select(const QString& code);

    // The text for an English and a Turkish form, in the studio's language.
    Q_INVOKABLE QString t(const QString& en, const QString& tr) const;
    // The same in the language of `code`, for views handed a language of their own; the studio's when
    // the code names none.
    Q_INVOKABLE QString t(const QString& en, const QString& tr, const QString& code) const;

Q_SIGNALS:
    void changed();

private:
    ZorvLanguage m_language;
};
