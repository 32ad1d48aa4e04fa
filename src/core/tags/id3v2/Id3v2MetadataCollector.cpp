/*
 * Turns the frames of one tag into a record, one call of add at a time. The identifier, brought to
 * its ID3v2.3 form where needed, picks the decoder and the field to fill. Comments and pictures
 * pass through their own methods, which weigh each candidate against what earlier frames left
 * behind, so one collector serves one tag.
 */
#include "core/tags/id3v2/Id3v2MetadataCollector.h"

#include "core/tags/id3v2/Id3v22FrameIds.h"
#include "core/tags/id3v2/Id3v2FrameDecoder.h"
#include "core/tags/io/TagNumberText.h"

void Id3v2MetadataCollector::add(const Id3v2Frame& frame, int index)
{
    if (!frame.isReadable || frame.content.isEmpty())
        return;
    // Declared outside the branch because id is only a view and points into this array after the
    // translation.
    QByteArray v3Id;
    QByteArrayView id = frame.id;
    if (m_majorVersion == 2) {
        // Caught before the translation because this payload names its image format in three
        // letters, where the APIC decoder expects a MIME type.
        if (id == "PIC") {
            addPicture(Id3v2FrameDecoder::decodeV22PicturePayload(frame.content), index);
            return;
        }
        v3Id = Id3v22FrameIds::toV3(id);
        id = v3Id;
    }
    const QByteArrayView payload = frame.content;
    if (id == "TIT2")
        m_metadata.title = Id3v2FrameDecoder::decodeTextPayload(payload);
    else if (id == "TPE1")
        m_metadata.artist = Id3v2FrameDecoder::decodeTextPayload(payload);
    else if (id == "TALB")
        m_metadata.album = Id3v2FrameDecoder::decodeTextPayload(payload);
    else if (id == "TPE2")
        m_metadata.albumArtist = Id3v2FrameDecoder::decodeTextPayload(payload);
    else if (id == "TCON") {
        const std::optional<QString> genre = Id3v2FrameDecoder::decodeTextPayload(payload);
        m_metadata.genre = genre ? std::optional(Id3v2FrameDecoder::stripGenreReference(*genre)) : std::nullopt;
    } else if (id == "TYER" || id == "TDRC") {
        // A date that does not parse leaves the year of an earlier frame in place.
        if (const std::optional<QString> text = Id3v2FrameDecoder::decodeTextPayload(payload)) {
            if (const std::optional<int> year = TagNumberText::year(*text))
                m_metadata.year = year;
        }
    } else if (id == "TRCK" || id == "TPOS") {
        if (const std::optional<QString> text = Id3v2FrameDecoder::decodeTextPayload(payload)) {
            if (const std::optional<int> number = TagNumberText::position(*text))
                (id == "TRCK" ? m_metadata.trackNumber : m_metadata.discNumber) = number;
        }
    } else if (id == "COMM") {
        addComment(payload, index);
    } else if (id == "APIC") {
        addPicture(Id3v2FrameDecoder::decodePicturePayload(payload), index);
    } else if (id == "TXXX") {
        if (const std::optional<Id3v2FrameDecoder::Comment> text = Id3v2FrameDecoder::decodeUserTextPayload(payload); text && text->text)
            m_metadata.replayGain.take(text->description, *text->text);
    }
}

void Id3v2MetadataCollector::addComment(QByteArrayView payload, int index)
{
    const std::optional<Id3v2FrameDecoder::Comment> comment = Id3v2FrameDecoder::decodeCommentPayload(payload);
    if (!comment || m_commentHasNoDescription)
        return;
    // A comment without description displaces a described one and closes the choice: with an
    // ordinary description in frame 4 and none in 6 and 9, frame 4 is taken, 6 replaces it and 9
    // is ignored.
    if (comment->description.isEmpty()) {
        m_commentHasNoDescription = true;
    } else if (m_commentFrame || Id3v2FrameDecoder::isPrivateCommentDescription(comment->description)) {
        return;
    }
    m_commentFrame = index;
    m_metadata.comment = comment->text;
}

void Id3v2MetadataCollector::addPicture(std::optional<EmbeddedPicture> picture, int index)
{
    // The offer changes the choice's state, so only a decoded picture may reach it; types 4, 3, 4
    // in a row are taken, taken and refused.
    if (!picture || !m_pictureChoice.offer(*picture))
        return;
    m_pictureFrame = index;
    m_metadata.artworkData = std::move(picture->data);
    m_metadata.artworkMimeType = std::move(picture->mimeType);
}

bool Id3v2MetadataCollector::mayHoldTheComment(QByteArrayView payload)
{
    // Judges the payload alone, so several frames of a tag can pass although addComment settles on
    // one.
    const std::optional<Id3v2FrameDecoder::Comment> comment = Id3v2FrameDecoder::decodeCommentPayload(payload);
    return comment && !Id3v2FrameDecoder::isPrivateCommentDescription(comment->description);
}
