/*
 * Both string tables are indexed directly by the enumerator's number, so their order must follow
 * Value: trackTitle is 1 and picks "trackTitle" and "01 - Title.ext". A table with too few entries
 * would still compile and give empty strings.
 */
#include "core/tags/FilenameTemplate.h"

#include "kit/enum/ZorvEnumCases.h"

QString FilenameTemplate::rawValue() const
{
    static const std::array<QString, caseCount> rawValues = {
        QStringLiteral("trackArtistTitle"), QStringLiteral("trackTitle"), QStringLiteral("artistTitle")};
    return rawValues[m_value];
}

std::optional<FilenameTemplate> FilenameTemplate::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<FilenameTemplate>(raw);
}

const std::array<FilenameTemplate, FilenameTemplate::caseCount>& FilenameTemplate::allCases()
{
    return zorvEnumCases<FilenameTemplate>();
}

QString FilenameTemplate::displayExample() const
{
    static const std::array<QString, caseCount> examples = {
        QStringLiteral("01 - Artist - Title.ext"), QStringLiteral("01 - Title.ext"), QStringLiteral("Artist - Title.ext")};
    return examples[m_value];
}
