#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <mutex>
#include <optional>

// Decoded images by key, bounded by an entry count and a total cost; the least recently used entries go
// first when either limit is passed. Thread-safe: one internal mutex, never held while decoding.
class ArtworkMemoryCache {
public:
    ArtworkMemoryCache(qsizetype maximumCount, qint64 maximumCost);

    std::optional<QImage> object(const QString& key);
    // An entry costing more than the whole budget is not kept.
    void insert(const QString& key, const QImage& image, qint64 cost);

    qsizetype count() const;
    qint64 totalCost() const;

private:
    struct Entry {
        QString key;
        QImage image;
        qint64 cost;
    };
    void evictLocked();

    const qsizetype m_maximumCount;
    const qint64 m_maximumCost;
    mutable std::mutex m_mutex; // guards everything below
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_totalCost = 0;
};
