/*
 * Counts the live Suppression objects under a mutex; the preference counts as suppressed while at
 * least one exists. With two nested ones the depth goes 1, 2, 1, 0, so the inner one does not lift
 * the outer one's protection.
 */
#include "kit/text/ZorvLanguagePersistenceGuard.h"

#include <algorithm>

ZorvLanguagePersistenceGuard& ZorvLanguagePersistenceGuard::shared()
{
    static ZorvLanguagePersistenceGuard guard;
    return guard;
}

bool ZorvLanguagePersistenceGuard::isSuppressed() const
{
    const std::lock_guard lock(m_mutex);
    return m_suppressDepth >= 1;
}

ZorvLanguagePersistenceGuard::Suppression::Suppression(ZorvLanguagePersistenceGuard& guard)
    : m_guard(guard)
{
    const std::lock_guard lock(m_guard.m_mutex);
    ++m_guard.m_suppressDepth;
}

ZorvLanguagePersistenceGuard::Suppression::~Suppression()
{
    const std::lock_guard lock(m_guard.m_mutex);
    m_guard.m_suppressDepth = std::max(0, m_guard.m_suppressDepth - 1);
}
