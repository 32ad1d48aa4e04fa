#pragma once

#include <QString>

#include <array>
#include <optional>

// An application of the suite. Its raw value is the application's name; the lower-cased name names its
// files, its notifications and its D-Bus name.
class ZorvSuiteApp {
public:
    enum Value { zorvMusic };
    static constexpr int caseCount = zorvMusic + 1;

    constexpr ZorvSuiteApp(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "ZorvMusic".
    QString rawValue() const;
    // "zorvmusic".
    QString lowercasedName() const { return rawValue().toLower(); }
    // "com.zorvantis.zorvmusic": owned on the session bus while the application listens for commands.
    QString busName() const { return QStringLiteral("com.zorvantis.") + lowercasedName(); }
    // The symbol a live tile shows when its writer names none ("music.note.list").
    QString defaultSymbolName() const;

    // Exact, case-sensitive match of the raw value.
    static std::optional<ZorvSuiteApp> fromRawValue(QStringView raw);
    static const std::array<ZorvSuiteApp, caseCount>& allCases();

private:
    Value m_value;
};
