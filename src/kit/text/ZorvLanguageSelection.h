#pragma once

#include "kit/text/ZorvLanguage.h"

#include <optional>

// What the user chose in the language picker: follow the system, or one language.
class ZorvLanguageSelection {
public:
    static ZorvLanguageSelection system() { return ZorvLanguageSelection(std::nullopt); }
    static ZorvLanguageSelection explicitLanguage(ZorvLanguage language) { return ZorvLanguageSelection(language); }
    // From the stored preference: system when following it, else the current language.
    static ZorvLanguageSelection current();

    bool isSystem() const { return !m_language.has_value(); }
    // The chosen language; none for system.
    std::optional<ZorvLanguage> language() const { return m_language; }
    ZorvLanguage resolvedLanguage() const;

    bool operator==(const ZorvLanguageSelection& other) const = default;

private:
    explicit ZorvLanguageSelection(std::optional<ZorvLanguage> language) : m_language(language) {}

    std::optional<ZorvLanguage> m_language;
};
