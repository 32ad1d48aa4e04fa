/*
 * Keeps images within a count and a cost limit by dropping the least recently used. The list holds
 * the entries, latest first, and the index maps each key to its place there; both change together
 * with the cost total under one mutex.
 */
#include "core/artwork/ArtworkMemoryCache.h"

ArtworkMemoryCache::ArtworkMemoryCache(qsizetype maximumCount, qint64 maximumCost)
    : m_maximumCount(maximumCount)
    , m_maximumCost(maximumCost)
{
}

std::optional<QImage> ArtworkMemoryCache::object(const QString& key)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        return std::nullopt;
    // Moving the node keeps its iterator valid, so the index needs no update.
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return (*found)->image;
}

void ArtworkMemoryCache::insert(const QString& key, const QImage& image, qint64 cost)
{
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_index.constFind(key); found != m_index.cend()) {
        m_totalCost -= (*found)->cost;
        m_entries.erase(*found);
        m_index.erase(found);
    }
    // Checked after the old entry is gone: an oversized image is refused, since it would push out
    // everything else, yet still removes its predecessor.
    if (cost > m_maximumCost)
        return;
    m_entries.push_front({key, image, cost});
    m_index.insert(key, m_entries.begin());
    m_totalCost += cost;
    evictLocked();
}

qsizetype ArtworkMemoryCache::count() const
{
    const std::lock_guard lock(m_mutex);
    return m_index.size();
}

qint64 ArtworkMemoryCache::totalCost() const
{
    const std::lock_guard lock(m_mutex);
    return m_totalCost;
}

void ArtworkMemoryCache::evictLocked()
{
    while (m_index.size() > m_maximumCount || m_totalCost > m_maximumCost) {
        const Entry& oldest = m_entries.back();
        m_totalCost -= oldest.cost;
        // The entry must outlive this call, because oldest refers into the list.
        m_index.remove(oldest.key);
        m_entries.pop_back();
    }
}
