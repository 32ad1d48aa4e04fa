/*
 * Builds the tag engine's exceptions: each factory pairs a case with the one text that case needs,
 * and the constructor turns the pair into a finished English message. The message is made once and
 * stored as a std::string, so what() can hand out a pointer without allocating or throwing.
 * description() builds the same text anew as a QString.
 */
#include "core/tags/AudioTagError.h"

// The initializers depend on the member order in the class: description() reads m_case and
// m_payload, so m_what must stay declared after both.
AudioTagError::AudioTagError(Case errorCase, QString payload)
    : m_case(errorCase)
    , m_payload(std::move(payload))
    , m_what(description().toStdString())
{
}

// The braced return works because the private constructor is not explicit; the payload is passed
// on without its dot, which description() adds: "ogg" becomes "Format '.ogg'".
AudioTagError AudioTagError::unsupportedWriteFormat(const QString& extension)
{
    return {Case::unsupportedWriteFormat, extension};
}

AudioTagError AudioTagError::fileReadFailed(const QString& platformDescription)
{
    return {Case::fileReadFailed, platformDescription};
}

AudioTagError AudioTagError::fileWriteFailed(const QString& platformDescription)
{
    return {Case::fileWriteFailed, platformDescription};
}

AudioTagError AudioTagError::destinationAlreadyExists(const QString& newFileName)
{
    return {Case::destinationAlreadyExists, newFileName};
}

AudioTagError AudioTagError::invalidFLACHeader()
{
    return {Case::invalidFLACHeader, {}};
}

AudioTagError AudioTagError::unreadableID3v2Tag(const QString& reason)
{
    return {Case::unreadableID3v2Tag, reason};
}

AudioTagError AudioTagError::unrewritableOggStream(const QString& reason)
{
    return {Case::unrewritableOggStream, reason};
}

// Carries no payload, as its message is a complete sentence without one.
AudioTagError AudioTagError::unreadableApeTag()
{
    return {Case::unreadableApeTag, {}};
}

AudioTagError AudioTagError::notTheNamedFormat(const QString& format)
{
    return {Case::notTheNamedFormat, format};
}

QString AudioTagError::description() const
{
    // There is no default label, so a compiler that checks enum switches can report a newly added
    // case that has no text.
    switch (m_case) {
    case Case::unsupportedWriteFormat:
        return QStringLiteral("Direct binary tag writing is supported for MP3 (ID3v2.3) and FLAC (Vorbis Comment). "
                              "Format '.") + m_payload + QStringLiteral("' will update library catalog only.");
    case Case::fileReadFailed:
        return QStringLiteral("Could not read audio file: ") + m_payload;
    case Case::fileWriteFailed:
        return QStringLiteral("Could not write metadata atomically: ") + m_payload;
    case Case::destinationAlreadyExists:
        return QStringLiteral("A file named '") + m_payload + QStringLiteral("' already exists in this folder.");
    case Case::invalidFLACHeader:
        return QStringLiteral("File does not begin with a valid FLAC ('fLaC') signature.");
    case Case::unreadableID3v2Tag:
        return QStringLiteral("The file's ID3v2 tag cannot be read to its end (") + m_payload
               + QStringLiteral("); the file was left unchanged so that none of its tags are lost.");
    case Case::unrewritableOggStream:
        return QStringLiteral("The file's Ogg stream cannot be rewritten safely (") + m_payload
               + QStringLiteral("); the file was left unchanged.");
    case Case::notTheNamedFormat:
        return QStringLiteral("The file does not begin as a ") + m_payload
               + QStringLiteral(" file does; it was left unchanged.");
    case Case::unreadableApeTag:
        return QStringLiteral("The file's APEv2 tag cannot be read to its end; the file was left unchanged so that none of "
                              "its tags are lost.");
    }
    // Reached only by a value that matches no enumerator; the message is then empty.
    return {};
}
