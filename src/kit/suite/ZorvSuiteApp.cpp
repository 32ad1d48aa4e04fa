/*
 * Gives each application its stored name and default symbol from tables indexed by the enum value,
 * and leaves reverse lookup and listing to shared enum templates.
 */
#include "kit/suite/ZorvSuiteApp.h"

#include "kit/enum/ZorvEnumCases.h"

QString ZorvSuiteApp::rawValue() const
{
    static constexpr std::array<const char*, caseCount> names = {"ZorvMusic"};
    return QString::fromLatin1(names[m_value]);
}

QString ZorvSuiteApp::defaultSymbolName() const
{
    // Runs parallel to the table in rawValue(): a new application needs an entry in both, in enum
    // order.
    static constexpr std::array<const char*, caseCount> symbols = {"music.note.list"};
    return QString::fromLatin1(symbols[m_value]);
}

std::optional<ZorvSuiteApp> ZorvSuiteApp::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<ZorvSuiteApp>(raw);
}

const std::array<ZorvSuiteApp, ZorvSuiteApp::caseCount>& ZorvSuiteApp::allCases()
{
    return zorvEnumCases<ZorvSuiteApp>();
}
