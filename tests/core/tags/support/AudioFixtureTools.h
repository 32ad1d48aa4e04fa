#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Real audio files made at test time with Debian's tools (ffmpeg, lame, flac), and the independent
// tools (ffprobe, metaflac, id3v2, flac --test) that check what the engine wrote. Every helper fails
// the current test through a GoogleTest assertion when a tool does not do its job.
namespace AudioFixtureTools {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun run(const QString& program, const QStringList& arguments);

// One second (by default) of a 440 Hz sine, 44.1 kHz stereo 16-bit.
void makeWave(const QString& path, double seconds = 1.0);
// MP3 through lame; `lameArguments` may add lame's own ID3 options.
void makeMp3(const QString& path, const QStringList& lameArguments = {}, double seconds = 1.0);
// FLAC through flac; `flacArguments` may add tags (-T), pictures (--picture) or padding.
void makeFlac(const QString& path, const QStringList& flacArguments = {}, double seconds = 1.0);
// Any container ffmpeg writes: the sine plus `extraArguments` before the output (codec, metadata, …).
void makeWithFfmpeg(const QString& path, const QStringList& extraArguments, const QStringList& extraInputs = {});
// A small real image: "png" or "mjpeg" encoded.
QByteArray makeImage(const QString& path, const QString& codec);

// Format tags as ffprobe reports them, keys in lower case.
QMap<QString, QString> ffprobeTags(const QString& path);
// exiftool's reading of the ID3v2 tag: one "Name: value" line per tag it finds (duplicates kept, in
// tag order); binary values as their size.
QStringList exiftoolId3v2Tags(const QString& path);
// "KEY=value" lines of metaflac --export-tags-to=-.
QStringList metaflacTags(const QString& path);
// Block types in order from metaflac --list ("STREAMINFO", "VORBIS_COMMENT", …).
QStringList metaflacBlockTypes(const QString& path);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray sha256(QByteArrayView bytes);

} // namespace AudioFixtureTools
