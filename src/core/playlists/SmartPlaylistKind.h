/*
 * Wraps a plain enum in a small value type, so a kind can carry methods and still be used like the
 * enum.
 */
#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QString>

#include <array>
#include <optional>

// The six rule-based playlists of the sidebar, in sidebar order.
class SmartPlaylistKind {
public:
    enum Value { hiResLossless, flacAlacVault, recentlyAdded, mostPlayed, favorites, missingMetadata };
    // Holds only while missingMetadata stays last: its value 5 gives 6 cases.
    static constexpr int caseCount = missingMetadata + 1;

    constexpr SmartPlaylistKind(Value value) : m_value(value) {}
    // Implicit conversion lets a kind be used directly in a switch.
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    static std::optional<SmartPlaylistKind> fromRawValue(QStringView raw);
    static const std::array<SmartPlaylistKind, caseCount>& allCases();

    QString symbolName() const;
    QString localizedTitle(ZorvLanguage language) const;

private:
    Value m_value;
};
