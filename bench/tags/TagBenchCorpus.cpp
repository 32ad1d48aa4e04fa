/*
 * Builds the audio files that the tag benchmarks read and rewrite. Each accessor constructs its
 * own corpus on first use, so a run that needs one set does not pay for the other. The constructor
 * makes one tone and one cover with ffmpeg, encodes the tone once per format, copies those bytes
 * to numbered paths and has the tag engine write a record into each copy. A tool that fails ends
 * the process, so no benchmark runs on a half-encoded corpus.
 */
#include "TagBenchCorpus.h"

#include "core/tags/AudioTagEditorEngine.h"

#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

void runOrExit(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait gives false both for a tool that could not be started and for one still running
    // after 120 seconds, so the exit code counts only once the process has ended.
    if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

const TagBenchCorpus& TagBenchCorpus::shared()
{
    // Construction happens inside the first call, so a benchmark has to fetch the corpus before
    // its timing loop to keep encoding and tagging out of its figures.
    static const TagBenchCorpus corpus({{QStringLiteral("mp3"), {}}, {QStringLiteral("flac"), {}}}, filesPerFormat);
    return corpus;
}

const TagBenchCorpus& TagBenchCorpus::linuxFormats()
{
    static const TagBenchCorpus corpus({{QStringLiteral("ogg"), {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
                                        {QStringLiteral("opus"), {QStringLiteral("-c:a"), QStringLiteral("libopus")}},
                                        {QStringLiteral("wv"), {QStringLiteral("-c:a"), QStringLiteral("wavpack")}}},
                                       linuxFilesPerFormat);
    return corpus;
}

TagBenchCorpus::TagBenchCorpus(const QList<Source>& sources, int filesEach)
{
    const QString wave = m_directory.filePath(QStringLiteral("source.wav"));
    const QString cover = m_directory.filePath(QStringLiteral("cover.jpg"));
    const QStringList quiet = {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
    runOrExit(QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                            QStringLiteral("sine=duration=1"), QStringLiteral("-ac"), QStringLiteral("2"), wave});
    runOrExit(QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                            QStringLiteral("testsrc=s=200x200"), QStringLiteral("-frames:v"),
                                                            QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2"), cover});
    const QByteArray artwork = readAll(cover);

    for (const Source& source : sources) {
        const QString encoded = m_directory.filePath(QStringLiteral("source.") + source.extension);
        if (source.extension == u"mp3")
            runOrExit(QStringLiteral("lame"), {QStringLiteral("--quiet"), wave, encoded});
        else if (source.extension == u"flac")
            runOrExit(QStringLiteral("flac"), {QStringLiteral("--silent"), QStringLiteral("-f"), QStringLiteral("-o"), encoded, wave});
        else
            runOrExit(QStringLiteral("ffmpeg"), quiet + QStringList{QStringLiteral("-i"), wave} + source.encoding + QStringList{encoded});
        const QByteArray bytes = readAll(encoded);
        for (int index = 0; index < filesEach; ++index) {
            const QString path = m_directory.filePath(QStringLiteral("%1 track %2.%3").arg(source.extension).arg(index).arg(source.extension));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            // Closed before the engine works on the same path, so that no bytes are left in this
            // object's buffer.
            file.close();
            // The moduli differ, so values recur in changing combinations: index 100 gives Artist
            // 26, Album 9, year 2000 and track 5.
            AudioTagEditorEngine::writeMetadata(
                {.title = QStringLiteral("Title %1").arg(index), .artist = QStringLiteral("Artist %1").arg(index % 37),
                 .album = QStringLiteral("Album %1").arg(index % 91), .albumArtist = QStringLiteral("Various"),
                 .genre = QStringLiteral("Jazz"), .year = 1960 + index % 60, .trackNumber = 1 + index % 12,
                 .discNumber = 1, .comment = QStringLiteral("Benchmark file"), .artworkData = artwork,
                 .artworkMimeType = QStringLiteral("image/jpeg")},
                path);
            m_files.append(path);
            // The step spreads the picks over each format: 2 * 1000 / 200 = 10 for the shared
            // corpus, so indexes 0, 10 and on to 990 are taken. The product must not be below
            // rewrittenFiles, or the step would be zero.
            if (index % (sources.size() * filesEach / rewrittenFiles) == 0)
                m_rewritten.append(path);
        }
    }
}
