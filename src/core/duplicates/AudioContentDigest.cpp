/*
 * Hashes the decoded float samples of a track block by block, so memory use does not grow with its
 * length. Only sample bytes enter the digest, not rate or channel count, so a caller has to
 * compare those itself.
 */
#include "core/duplicates/AudioContentDigest.h"

#include "core/audio/file/AudioFile.h"
#include "core/audio/file/AudioFileDecoder.h"
#include "kit/files/ZorvFilePath.h"

#include <QCryptographicHash>

#include <vector>

std::optional<QString> AudioContentDigest::of(const AudioTrack& track)
{
    try {
        AudioFileDecoder decoder(ZorvFilePath::fromUrl(track.url));
        // Negative means no limit, zero ends the loop, and a positive value counts down the frames
        // left.
        std::int64_t remaining = -1; // to the end
        if (track.cue) {
            if (!decoder.seek(track.cue->startFrame))
                return std::nullopt;
            // The end frame is exclusive: from 1000 to 21000 leaves 20000 frames, read as 16384
            // and then 3616.
            if (track.cue->endFrame)
                remaining = *track.cue->endFrame - track.cue->startFrame;
        }
        constexpr std::size_t blockFrames = 16'384;
        const auto channels = static_cast<std::size_t>(std::max(decoder.channelCount(), 1));
        std::vector<float> block(blockFrames * channels);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        while (remaining != 0) {
            const std::size_t wanted = remaining < 0 ? blockFrames : std::min<std::size_t>(blockFrames, static_cast<std::size_t>(remaining));
            const std::size_t frames = decoder.read(block.data(), wanted);
            if (frames == 0)
                break;
            // Hashes the frames really read, since a short block would otherwise add stale samples
            // from the one before.
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(frames * channels * sizeof(float))));
            if (remaining > 0)
                remaining -= static_cast<std::int64_t>(frames);
        }
        return QString::fromLatin1(hash.result().toHex());
    } catch (const AudioFile::OpenError&) {
        return std::nullopt;
    }
}
