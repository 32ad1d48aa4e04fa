/*
 * Holds the studio's language and resolves each text through zorvText with it, or with the
 * language a code names.
 */
#include "app/controller/StudioLanguage.h"

#include "kit/text/ZorvText.h"

StudioLanguage::StudioLanguage(ZorvLanguage language, QObject* parent)
    : QObject(parent)
    , m_language(language)
{
}

ZorvLanguage StudioLanguage::named(const QString& code) const
{
    return ZorvLanguage::fromRawValue(code).value_or(m_language);
}

void StudioLanguage::select(ZorvLanguage language)
{
    const bool differs = language != m_language;
    m_language = language;
    // Done before `changed` goes out, so listeners that read the process's language find the new
    // one, and done even when the studio's own is unchanged.
    ZorvLanguage::setCurrent(language);
    if (differs)
        Q_EMIT changed();
}

void StudioLanguage::select(const QString& code)
{
    if (const std::optional<ZorvLanguage> language = ZorvLanguage::fromRawValue(code))
        select(*language);
}

QString StudioLanguage::t(const QString& en, const QString& tr) const
{
    return zorvText(en, tr, {}, m_language);
}

QString StudioLanguage::t(const QString& en, const QString& tr, const QString& code) const
{
    return zorvText(en, tr, {}, named(code));
}
