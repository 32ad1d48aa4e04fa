#pragma once

#include "core/model/AudioAuthenticityReport.h"
#include "kit/files/ZorvFilePath.h"

#include <QString>

#include <stdexcept>

// Judges whether a lossless file is what its format claims: the smallest bit depth that carries its
// samples, the frequency where its content ends and the shape of that end, and from these a verdict
// (genuine, padded bit depth, upsampled with the likely source rate, lossy origin, or inconclusive).
// Decoding is bounded: a few windows spread over the track, or the whole track when it is short.
// Stateless: analyze() may run on any thread, on several at once.
class AudioAuthenticityAnalyzer {
public:
    class AnalysisError : public std::runtime_error {
    public:
        explicit AnalysisError(const QString& description) : std::runtime_error(description.toStdString()) {}
        QString description() const { return QString::fromUtf8(what()); }
    };

    struct Options {
        int windowCount = 6;
        double windowSeconds = 3.0;
    };

    AudioAuthenticityAnalyzer() = default;
    explicit AudioAuthenticityAnalyzer(Options options) : m_options(options) {}

    // Throws AnalysisError, with a description naming the file and the cause, for a file that cannot be
    // opened, holds no audio, is damaged or ends before its header says it does. The report's file size
    // and modification time are those of the file on disk.
    AudioAuthenticityReport analyze(const ZorvFilePath& path) const;

private:
    Options m_options;
};
