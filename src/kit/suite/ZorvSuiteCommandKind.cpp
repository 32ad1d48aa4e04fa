/*
 * Gives each command kind its raw name and its execution style; parsing a name and listing the
 * cases go through the shared enumeration helpers.
 */
#include "kit/suite/ZorvSuiteCommandKind.h"

#include "kit/enum/ZorvEnumCases.h"

QString ZorvSuiteCommandKind::rawValue() const
{
    // The position is the enumerator's value: musicSetVolume is 3 and takes the last name.
    // Reordering Value without this table would write one command under another's name.
    static constexpr std::array<const char*, caseCount> names = {"musicTogglePlayPause", "musicNextTrack",
                                                                 "musicPreviousTrack", "musicSetVolume"};
    return QString::fromLatin1(names[m_value]);
}

ZorvSuiteCommandExecutionStyle ZorvSuiteCommandKind::executionStyle() const
{
    // Every music command is carried out without bringing the player's window forward.
    return ZorvSuiteCommandExecutionStyle::headlessFeature;
}

std::optional<ZorvSuiteCommandKind> ZorvSuiteCommandKind::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<ZorvSuiteCommandKind>(raw);
}

const std::array<ZorvSuiteCommandKind, ZorvSuiteCommandKind::caseCount>& ZorvSuiteCommandKind::allCases()
{
    return zorvEnumCases<ZorvSuiteCommandKind>();
}
