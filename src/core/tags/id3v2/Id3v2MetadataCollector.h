#pragma once

#include "core/tags/AudioTagMetadata.h"
#include "core/tags/id3v2/Id3v2Frame.h"
#include "core/tags/io/EmbeddedPicture.h"
#include "core/tags/io/ShownPictureChoice.h"

#include <QByteArrayView>

#include <optional>

// Builds the tag record from the frames of one tag, in tag order, and remembers which comment and
// picture frame the record's comment and artwork came from (the ones a write replaces).
//
// Text frames: the last of a kind wins. The comment is the first COMM frame without description, else
// the first whose description is not a player's private one. The artwork is the first front cover,
// else the last picture of another type. Empty, encrypted and undecodable frames are skipped.
class Id3v2MetadataCollector {
public:
    explicit Id3v2MetadataCollector(int majorVersion) : m_majorVersion(majorVersion) {}

    // `index` counts the frames of the tag from 0.
    void add(const Id3v2Frame& frame, int index);

    const AudioTagMetadata& metadata() const { return m_metadata; }
    AudioTagMetadata takeMetadata() { return std::move(m_metadata); }
    std::optional<int> commentFrame() const { return m_commentFrame; }
    std::optional<int> pictureFrame() const { return m_pictureFrame; }

    // Whether a COMM payload is one the reader could take as the comment.
    static bool mayHoldTheComment(QByteArrayView payload);

private:
    void addComment(QByteArrayView payload, int index);
    void addPicture(std::optional<EmbeddedPicture> picture, int index);

    int m_majorVersion;
    AudioTagMetadata m_metadata;
    std::optional<int> m_commentFrame;
    bool m_commentHasNoDescription = false;
    std::optional<int> m_pictureFrame;
    ShownPictureChoice m_pictureChoice;
};
