/*
 * Passes each file through the tag engine and sums values from its metadata. A rewrite reads the
 * metadata first, so that the fields other than the title are handed back to the write.
 */
#include "ZorvTagWork.h"

#include "core/tags/AudioTagEditorEngine.h"

namespace ZorvTagWork {

std::int64_t readAll(const QStringList& files)
{
    std::int64_t checksum = 0;
    for (const QString& path : files) {
        const AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
        // An absent field adds 0.
        checksum += metadata.title.value_or(QString()).size() + metadata.trackNumber.value_or(0)
                    + metadata.artworkData.value_or(QByteArray()).size();
    }
    return checksum;
}

std::int64_t rewriteAll(const QStringList& files, int round)
{
    std::int64_t checksum = 0;
    for (const QString& path : files) {
        AudioTagMetadata metadata = AudioTagEditorEngine::readMetadata(path);
        // Round 23 gives "Rewritten 3", so each file adds 11 in any round.
        metadata.title = QStringLiteral("Rewritten %1").arg(round % 10);
        AudioTagEditorEngine::writeMetadata(metadata, path);
        checksum += metadata.title->size();
    }
    return checksum;
}

} // namespace ZorvTagWork
