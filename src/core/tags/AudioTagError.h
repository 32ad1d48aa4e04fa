#pragma once

#include <QString>

#include <exception>
#include <string>

// The tag engine's failures. description() is the English text callers show as it is (never translated).
class AudioTagError : public std::exception {
public:
    enum class Case {
        unsupportedWriteFormat,
        fileReadFailed,
        fileWriteFailed,
        destinationAlreadyExists,
        invalidFLACHeader,
        unreadableID3v2Tag,
        unrewritableOggStream,
        unreadableApeTag,
        notTheNamedFormat,
    };

    // `extension` in lower case, without the dot.
    static AudioTagError unsupportedWriteFormat(const QString& extension);
    static AudioTagError fileReadFailed(const QString& platformDescription);
    static AudioTagError fileWriteFailed(const QString& platformDescription);
    static AudioTagError destinationAlreadyExists(const QString& newFileName);
    static AudioTagError invalidFLACHeader();
    // The old ID3v2 tag cannot be walked to its end; `reason` says where it breaks. Rewriting it from what
    // was read before the fault would lose the frames after it.
    static AudioTagError unreadableID3v2Tag(const QString& reason);
    // The Ogg file's pages cannot be followed, or hold what its header pages cannot be rebuilt for
    // (`reason`); rewriting it could damage the audio.
    static AudioTagError unrewritableOggStream(const QString& reason);
    // The file ends in an APEv2 tag that cannot be walked to its end.
    static AudioTagError unreadableApeTag();
    // The file does not begin as a file of the format its name says (`format`, "WavPack") does.
    static AudioTagError notTheNamedFormat(const QString& format);

    Case errorCase() const { return m_case; }
    // The extension, platform description, file name or reason the case carries; empty for invalidFLACHeader.
    const QString& payload() const { return m_payload; }
    QString description() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    AudioTagError(Case errorCase, QString payload);

    Case m_case;
    QString m_payload;
    std::string m_what;
};
