/*
 * Derives the picker's selection from the stored preference; a system selection is resolved anew
 * on each call.
 */
#include "kit/text/ZorvLanguageSelection.h"

ZorvLanguageSelection ZorvLanguageSelection::current()
{
    return ZorvLanguage::isFollowingSystem() ? system() : explicitLanguage(ZorvLanguage::current());
}

ZorvLanguage ZorvLanguageSelection::resolvedLanguage() const
{
    return m_language ? *m_language : ZorvLanguage::systemResolved();
}
