#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The files both tag benchmarks work on: 1,000 MP3 and 1,000 FLAC files of one second each, every one
// with its own title, artist, album, numbers, comment and a small JPEG cover. Made once per process in a
// temporary folder from one lame and one flac encoding (ffmpeg, lame and flac must be installed).
// A second corpus holds the Linux formats instead: 500 Ogg Vorbis, 500 Opus and 500 WavPack files,
// encoded by ffmpeg and tagged the same way.
class TagBenchCorpus {
public:
    static constexpr int filesPerFormat = 1000;
    static constexpr int rewrittenFiles = 200;
    static constexpr int linuxFilesPerFormat = 500;

    // Exits the process with a message when the tools are missing.
    static const TagBenchCorpus& shared();
    static const TagBenchCorpus& linuxFormats();

    const QStringList& allFiles() const { return m_files; }
    // 100 MP3 and 100 FLAC files, spread over the corpus.
    const QStringList& filesToRewrite() const { return m_rewritten; }

private:
    struct Source {
        QString extension;
        QStringList encoding; // ffmpeg's arguments; empty: lame or flac, as the extension says
    };
    explicit TagBenchCorpus(const QList<Source>& sources, int filesEach);

    QTemporaryDir m_directory;
    QStringList m_files;
    QStringList m_rewritten;
};
