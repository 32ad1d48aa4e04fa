#include "core/library/LibraryFileCodec.h"

#include "core/library/AuthenticityReportCodec.h"
#include "core/library/LibraryFileLayout.h"

#include "kit/format/ZorvInternetDate.h"
#include "kit/json/ZorvJsonWriter.h"
#include "kit/process/ZorvHugePages.h"

#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace ondemand = simdjson::ondemand;

namespace {

// ---- writing ----

void writeDate(ZorvJsonWriter& writer, const QDateTime& date)
{
    writer.value(std::string_view(ZorvInternetDate::formatUtf8(date)));
}

template <typename T, typename Write>
void writeOptional(ZorvJsonWriter& writer, std::string_view key, const std::optional<T>& value, Write write)
{
    if (value) {
        writer.key(key);
        write(*value);
    }
}

void writeOptionalInt(ZorvJsonWriter& writer, std::string_view key, const std::optional<int>& value)
{
    writeOptional(writer, key, value, [&](int number) { writer.value(number); });
}

void writeOptionalText(ZorvJsonWriter& writer, std::string_view key, const std::optional<QString>& value)
{
    writeOptional(writer, key, value, [&](const QString& text) { writer.value(QStringView(text)); });
}

void writePlaylist(ZorvJsonWriter& writer, const UserPlaylist& playlist)
{
    writer.beginObject();
    writer.key("id");
    writer.value(playlist.id);
    writer.key("name");
    writer.value(QStringView(playlist.name));
    writer.key("trackPaths");
    writer.beginArray();
    for (const QString& path : playlist.trackPaths)
        writer.value(QStringView(path));
    writer.endArray();
    writer.key("createdAt");
    writeDate(writer, playlist.createdAt);
    writer.key("updatedAt");
    writeDate(writer, playlist.updatedAt);
    writer.endObject();
}

// ---- reading ----

[[noreturn]] void fail(const QString& description)
{
    throw LibraryFileCodec::DecodeError(description);
}

// A member's key as written, without a copy when it has no escapes (the program never writes any).
std::string_view keyOf(simdjson::simdjson_result<ondemand::field>& member)
{
    const char* const start = member.key().value().raw();
    for (const char* end = start;; ++end) {
        if (*end == '"')
            return {start, static_cast<std::size_t>(end - start)};
        if (*end == '\\')
            return member.unescaped_key().value();
    }
}

QString keyText(std::string_view key)
{
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Texts that repeat from track to track (artists, albums, genres, cover keys) are made once and shared,
// which saves an allocation per field and keeps a large library small in memory. The views point into
// the file's bytes, which outlive the read; escaped texts are not shared (their unescaped bytes live in
// a parser's buffer, which the next track reuses).
using SharedTexts = QHash<QByteArrayView, QString>;

// Every reader names the key it reads, so that an error says where the file is damaged.
struct Reader {
    const char* entry = nullptr; // "track", "playlist"; none for the library itself
    qsizetype position = 0;      // 1-based, within its array
    SharedTexts* sharedTexts = nullptr;
    std::string_view file; // all of the file's text, to tell its bytes from a parser's

    // "track 3", "playlist 1", "the library": made only when an error needs it.
    QString where() const
    {
        return entry ? QStringLiteral("%1 %2").arg(QLatin1StringView(entry)).arg(position) : QStringLiteral("the library");
    }

    [[noreturn]] void wrongType(std::string_view key, const char* expected) const
    {
        fail(QStringLiteral("%1: \"%2\" is not %3").arg(where(), keyText(key), QLatin1StringView(expected)));
    }

    // A string without escapes is taken from the document as it stands; only the rare escaped one is
    // copied, unescaped, into the parser's buffer. Of a 100,000-track library that copy would be tens
    // of megabytes of fresh memory, which costs more to touch than the parse itself.
    std::string_view string(ondemand::value& value, std::string_view key) const
    {
        std::string_view token = value.raw_json_token();
        while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back())))
            token.remove_suffix(1);
        if (token.size() >= 2 && token.front() == '"' && token.back() == '"'
            && token.find('\\') == std::string_view::npos)
            return token.substr(1, token.size() - 2);
        std::string_view text;
        if (value.get_string().get(text))
            wrongType(key, "a string");
        return text;
    }

    QString text(ondemand::value& value, std::string_view key) const
    {
        const std::string_view utf8 = string(value, key);
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

    // A text many entries share, made once per document.
    QString sharedText(ondemand::value& value, std::string_view key) const
    {
        const std::string_view utf8 = string(value, key);
        const QByteArrayView bytes(utf8.data(), static_cast<qsizetype>(utf8.size()));
        if (utf8.data() < file.data() || utf8.data() + utf8.size() > file.data() + file.size())
            return QString::fromUtf8(bytes);
        auto found = sharedTexts->constFind(bytes);
        if (found == sharedTexts->cend())
            found = sharedTexts->insert(bytes, QString::fromUtf8(bytes));
        return *found;
    }

    bool boolean(ondemand::value& value, std::string_view key) const
    {
        bool flag = false;
        if (value.get_bool().get(flag))
            wrongType(key, "a boolean");
        return flag;
    }

    double number(ondemand::value& value, std::string_view key) const
    {
        double number = 0;
        if (value.get_double().get(number))
            wrongType(key, "a number");
        return number;
    }

    std::int64_t integer64(ondemand::value& value, std::string_view key) const
    {
        std::int64_t integer = 0;
        if (!value.get_int64().get(integer))
            return integer;
        // A whole number written with a fraction ("3.0") is still that integer.
        const double number = this->number(value, key);
        if (std::trunc(number) != number || std::abs(number) > 9.0e15)
            wrongType(key, "an integer");
        return static_cast<std::int64_t>(number);
    }

    int integer(ondemand::value& value, std::string_view key) const
    {
        const std::int64_t integer = integer64(value, key);
        if (integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max())
            wrongType(key, "an integer in range");
        return static_cast<int>(integer);
    }

    QUuid uuid(ondemand::value& value, std::string_view key) const
    {
        const std::string_view text = string(value, key);
        // Canonical form only: 8-4-4-4-12 hexadecimal digits, either case, no braces.
        bool canonical = text.size() == 36;
        for (std::size_t i = 0; canonical && i < text.size(); ++i) {
            const char c = text[i];
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            canonical = dash ? c == '-' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }
        if (!canonical)
            wrongType(key, "a UUID");
        return QUuid::fromString(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
    }

    QUrl url(ondemand::value& value, std::string_view key) const
    {
        const QUrl url(text(value, key), QUrl::StrictMode);
        if (url.isEmpty() || !url.isValid())
            wrongType(key, "a URL");
        return url;
    }

    QDateTime date(ondemand::value& value, std::string_view key) const
    {
        const std::optional<QDateTime> date = ZorvInternetDate::parse(string(value, key));
        if (!date)
            wrongType(key, "an ISO 8601 date");
        return *date;
    }

    AudioCodecKind codec(ondemand::value& value, std::string_view key) const
    {
        const std::optional<AudioCodecKind> codec = AudioCodecKind::fromRawValue(text(value, key));
        if (!codec)
            wrongType(key, "a known codec");
        return *codec;
    }

    template <typename Read>
    auto optional(ondemand::value& value, Read read) const -> std::optional<decltype(read())>
    {
        if (value.is_null())
            return std::nullopt;
        return read();
    }

    ondemand::object object(ondemand::value& value, std::string_view key) const
    {
        ondemand::object object;
        if (value.get_object().get(object))
            wrongType(key, "an object");
        return object;
    }

    ondemand::array array(ondemand::value& value, std::string_view key) const
    {
        ondemand::array array;
        if (value.get_array().get(array))
            wrongType(key, "an array");
        return array;
    }
};

// Required keys are tracked as bits; an entry is complete when every required bit is set.
struct TrackField {
    std::string_view key;
    bool required;
    void (*read)(const Reader&, ondemand::value&, AudioTrack&);
};

#define ZORV_TRACK_FIELD(name, required, expression)                                                         \
    TrackField                                                                                                \
    {                                                                                                         \
        #name, required, [](const Reader& r, ondemand::value& v, AudioTrack& t) { t.name = (expression); }   \
    }

const std::array<TrackField, 25> trackFields = {{
    ZORV_TRACK_FIELD(id, true, r.uuid(v, "id")),
    ZORV_TRACK_FIELD(url, true, r.url(v, "url")),
    ZORV_TRACK_FIELD(title, true, r.text(v, "title")),
    ZORV_TRACK_FIELD(artist, true, r.sharedText(v, "artist")),
    ZORV_TRACK_FIELD(album, true, r.sharedText(v, "album")),
    ZORV_TRACK_FIELD(albumArtist, true, r.sharedText(v, "albumArtist")),
    ZORV_TRACK_FIELD(genre, true, r.sharedText(v, "genre")),
    ZORV_TRACK_FIELD(year, false, r.optional(v, [&] { return r.integer(v, "year"); })),
    ZORV_TRACK_FIELD(trackNumber, false, r.optional(v, [&] { return r.integer(v, "trackNumber"); })),
    ZORV_TRACK_FIELD(discNumber, false, r.optional(v, [&] { return r.integer(v, "discNumber"); })),
    ZORV_TRACK_FIELD(duration, true, r.number(v, "duration")),
    ZORV_TRACK_FIELD(sampleRate, true, r.number(v, "sampleRate")),
    ZORV_TRACK_FIELD(bitDepth, true, r.integer(v, "bitDepth")),
    ZORV_TRACK_FIELD(channelCount, true, r.integer(v, "channelCount")),
    ZORV_TRACK_FIELD(bitrateKbps, false, r.optional(v, [&] { return r.integer(v, "bitrateKbps"); })),
    ZORV_TRACK_FIELD(fileSizeBytes, true, r.integer64(v, "fileSizeBytes")),
    ZORV_TRACK_FIELD(codec, true, r.codec(v, "codec")),
    ZORV_TRACK_FIELD(dateAdded, true, r.date(v, "dateAdded")),
    ZORV_TRACK_FIELD(playCount, true, r.integer(v, "playCount")),
    ZORV_TRACK_FIELD(isFavorite, true, r.boolean(v, "isFavorite")),
    ZORV_TRACK_FIELD(rating, true, r.integer(v, "rating")),
    ZORV_TRACK_FIELD(hasEmbeddedArtwork, true, r.boolean(v, "hasEmbeddedArtwork")),
    ZORV_TRACK_FIELD(artworkCacheKey, false, r.optional(v, [&] { return r.sharedText(v, "artworkCacheKey"); })),
    ZORV_TRACK_FIELD(lyricsPath, false, r.optional(v, [&] { return r.text(v, "lyricsPath"); })),
    ZORV_TRACK_FIELD(fileModifiedAt, false, r.optional(v, [&] { return r.date(v, "fileModifiedAt"); })),
}};

#undef ZORV_TRACK_FIELD

constexpr std::uint32_t requiredTrackBits = [] {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < trackFields.size(); ++i)
        bits |= trackFields[i].required ? 1u << i : 0u;
    return bits;
}();

// A report the reader cannot make sense of is dropped, not fatal: it is computed again on request.
std::optional<AudioAuthenticityReport> readAuthenticity(ondemand::value& value)
{
    ondemand::object object;
    std::string_view json;
    if (value.get_object().get(object) || object.raw_json().get(json))
        return std::nullopt;
    return AuthenticityReportCodec::read(QByteArrayView(json.data(), static_cast<qsizetype>(json.size())));
}

AudioTrack readTrack(ondemand::object object, const Reader& reader)
{
    AudioTrack track;
    std::uint32_t seen = 0;
    for (auto member : object) {
        const std::string_view key = keyOf(member);
        ondemand::value value = member.value();
        if (key == "authenticity") {
            track.authenticity = readAuthenticity(value);
            continue;
        }
        // A track of a CUE sheet: a stretch of its file. Readers that know nothing of sheets pass these by.
        if (key == "cueStartFrame" || key == "cueEndFrame" || key == "cueSheet" || key == "cueSheetModifiedAt") {
            if (value.is_null())
                continue;
            CueTrackPlacement& cue = track.cue ? *track.cue : track.cue.emplace();
            if (key == "cueStartFrame")
                cue.startFrame = reader.integer64(value, key);
            else if (key == "cueEndFrame")
                cue.endFrame = reader.integer64(value, key);
            else if (key == "cueSheet")
                cue.sheetPath = reader.text(value, key);
            else
                cue.sheetModifiedAt = reader.date(value, key);
            continue;
        }
        for (std::size_t i = 0; i < trackFields.size(); ++i) {
            if (trackFields[i].key == key) {
                if (trackFields[i].required && value.is_null())
                    reader.wrongType(key, "present");
                trackFields[i].read(reader, value, track);
                seen |= 1u << i;
                break;
            }
        }
    }
    if (const std::uint32_t missing = requiredTrackBits & ~seen) {
        const std::string_view key = trackFields[static_cast<std::size_t>(std::countr_zero(missing))].key;
        fail(QStringLiteral("%1: \"%2\" is missing").arg(reader.where(), keyText(key)));
    }
    return track;
}

UserPlaylist readPlaylist(ondemand::object object, const Reader& reader)
{
    UserPlaylist playlist;
    std::array<bool, 5> seen{};
    static constexpr std::array<std::string_view, 5> keys = {"id", "name", "trackPaths", "createdAt", "updatedAt"};
    for (auto member : object) {
        const std::string_view key = keyOf(member);
        ondemand::value value = member.value();
        if (key == keys[0]) {
            playlist.id = reader.uuid(value, key);
        } else if (key == keys[1]) {
            playlist.name = reader.text(value, key);
        } else if (key == keys[2]) {
            for (auto element : reader.array(value, key)) {
                ondemand::value path = element.value();
                playlist.trackPaths.append(reader.text(path, key));
            }
        } else if (key == keys[3]) {
            playlist.createdAt = reader.date(value, key);
        } else if (key == keys[4]) {
            playlist.updatedAt = reader.date(value, key);
        } else {
            continue;
        }
        seen[static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin())] = true;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!seen[i])
            fail(QStringLiteral("%1: \"%2\" is missing").arg(reader.where(), keyText(keys[i])));
    }
    return playlist;
}

} // namespace

void LibraryFileCodec::writeTrack(ZorvJsonWriter& writer, const AudioTrack& track)
{
    writer.beginObject();
    writer.key("id");
    writer.value(track.id);
    writer.key("url");
    writer.value(std::string_view(track.url.toEncoded()));
    writer.key("title");
    writer.value(QStringView(track.title));
    writer.key("artist");
    writer.value(QStringView(track.artist));
    writer.key("album");
    writer.value(QStringView(track.album));
    writer.key("albumArtist");
    writer.value(QStringView(track.albumArtist));
    writer.key("genre");
    writer.value(QStringView(track.genre));
    writeOptionalInt(writer, "year", track.year);
    writeOptionalInt(writer, "trackNumber", track.trackNumber);
    writeOptionalInt(writer, "discNumber", track.discNumber);
    writer.key("duration");
    writer.value(track.duration);
    writer.key("sampleRate");
    writer.value(track.sampleRate);
    writer.key("bitDepth");
    writer.value(track.bitDepth);
    writer.key("channelCount");
    writer.value(track.channelCount);
    writeOptionalInt(writer, "bitrateKbps", track.bitrateKbps);
    writer.key("fileSizeBytes");
    writer.value(track.fileSizeBytes);
    writer.key("codec");
    writer.value(QStringView(track.codec.rawValue()));
    writer.key("dateAdded");
    writeDate(writer, track.dateAdded);
    writer.key("playCount");
    writer.value(track.playCount);
    writer.key("isFavorite");
    writer.value(track.isFavorite);
    writer.key("rating");
    writer.value(track.rating);
    writer.key("hasEmbeddedArtwork");
    writer.value(track.hasEmbeddedArtwork);
    writeOptionalText(writer, "artworkCacheKey", track.artworkCacheKey);
    writeOptionalText(writer, "lyricsPath", track.lyricsPath);
    writeOptional(writer, "fileModifiedAt", track.fileModifiedAt, [&](const QDateTime& date) { writeDate(writer, date); });
    writeOptional(writer, "authenticity", track.authenticity,
                  [&](const AudioAuthenticityReport& report) { AuthenticityReportCodec::write(writer, report); });
    if (track.cue) {
        writer.key("cueStartFrame");
        writer.value(track.cue->startFrame);
        writeOptional(writer, "cueEndFrame", track.cue->endFrame, [&](std::int64_t frame) { writer.value(frame); });
        writeOptionalText(writer, "cueSheet", track.cue->sheetPath);
        writeOptional(writer, "cueSheetModifiedAt", track.cue->sheetModifiedAt, [&](const QDateTime& date) { writeDate(writer, date); });
    }
    writer.endObject();
}

QByteArray LibraryFileCodec::encodeTrack(const AudioTrack& track)
{
    ZorvJsonWriter writer(1024);
    writeTrack(writer, track);
    return writer.takeBytes();
}

QByteArray LibraryFileCodec::encode(const MusicLibrarySnapshot& snapshot)
{
    ZorvJsonWriter writer(snapshot.tracks.size() * 700 + 1024);
    writer.beginObject();
    writer.key("tracks");
    writer.beginArray();
    for (const AudioTrack& track : snapshot.tracks)
        writeTrack(writer, track);
    writer.endArray();
    writer.key("playlists");
    writer.beginArray();
    for (const UserPlaylist& playlist : snapshot.playlists)
        writePlaylist(writer, playlist);
    writer.endArray();
    writeOptional(writer, "lastScannedAt", snapshot.lastScannedAt, [&](const QDateTime& date) { writeDate(writer, date); });
    writer.endObject();
    return writer.takeBytes();
}

namespace {

// Where each track's object lies in the file, in order. Finding them is quick (the document's parser
// skips over them); reading them is most of the work, and is then shared out between cores.
std::vector<std::string_view> trackObjects(ondemand::array tracks, const Reader& library)
{
    std::vector<std::string_view> objects;
    for (auto element : tracks) {
        ondemand::value track = element.value();
        const Reader reader{"track", static_cast<qsizetype>(objects.size()) + 1, library.sharedTexts, library.file};
        std::string_view object;
        if (reader.object(track, "tracks").raw_json().get(object))
            reader.wrongType("tracks", "an object");
        objects.push_back(object);
    }
    return objects;
}

// Reads the tracks whose objects are `objects[first, last)` into the same places of `tracks`, with a
// parser of its own (parsers are not shared between threads), so that several ranges can be read at once.
void readTrackRange(const std::vector<std::string_view>& objects, std::size_t first, std::size_t last,
                    AudioTrack* tracks, std::string_view file)
{
    ondemand::parser parser;
    SharedTexts sharedTexts;
    const char* const paddedEnd = file.data() + file.size() + simdjson::SIMDJSON_PADDING;
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view object = objects[i];
        ondemand::document document =
            parser.iterate(object.data(), object.size(), static_cast<std::size_t>(paddedEnd - object.data()));
        const Reader reader{"track", static_cast<qsizetype>(i) + 1, &sharedTexts, file};
        tracks[i] = readTrack(document.get_object(), reader);
    }
}

// Reads every track, splitting a large library into one range per core. A damaged file names the first
// damaged track, as a reading from start to end would.
void readTracks(const std::vector<std::string_view>& objects, AudioTrack* tracks, std::string_view file)
{
    constexpr std::size_t tracksPerRangeAtLeast = 2048;
    const std::size_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    const std::size_t ranges = std::clamp(objects.size() / tracksPerRangeAtLeast, std::size_t {1}, cores);
    const auto rangeStart = [&](std::size_t range) { return objects.size() * range / ranges; };

    std::vector<std::exception_ptr> failures(ranges);
    const auto readRange = [&](std::size_t range) {
        try {
            readTrackRange(objects, rangeStart(range), rangeStart(range + 1), tracks, file);
        } catch (...) {
            failures[range] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::vector<std::size_t> rangesHere {0};
    for (std::size_t range = 1; range < ranges; ++range) {
        try {
            helpers.emplace_back(readRange, range);
        } catch (const std::system_error&) { // no thread to be had: read it here
            rangesHere.push_back(range);
        }
    }
    for (const std::size_t range : rangesHere)
        readRange(range);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Reads the library from `root`, which is the whole file or, when the track objects were found
// beforehand (`foundTrackObjects`), the file with an empty "tracks" array.
MusicLibrarySnapshot decodeRoot(simdjson::padded_string_view root, std::string_view file,
                                const std::vector<std::string_view>* foundTrackObjects)
{
    MusicLibrarySnapshot snapshot;
    SharedTexts sharedTexts;
    const Reader library{nullptr, 0, &sharedTexts, file};
    bool hasTracks = false, hasPlaylists = false;
    try {
        ondemand::parser parser;
        ondemand::document document = parser.iterate(root);
        ondemand::object root;
        if (document.get_object().get(root))
            fail(QStringLiteral("the file does not hold a JSON object"));
        for (auto member : root) {
            const std::string_view key = keyOf(member);
            ondemand::value value = member.value();
            if (key == "tracks") {
                hasTracks = true;
                ondemand::array array = library.array(value, key);
                std::vector<std::string_view> objectsHere;
                if (!foundTrackObjects)
                    objectsHere = trackObjects(array, library);
                const std::vector<std::string_view>& objects = foundTrackObjects ? *foundTrackObjects : objectsHere;
                const auto count = static_cast<qsizetype>(objects.size());
                snapshot.tracks.reserve(count);
                zorvPreferHugePages(snapshot.tracks.constData(), objects.size() * sizeof(AudioTrack));
                snapshot.tracks.resize(count);
                readTracks(objects, snapshot.tracks.data(), file);
            } else if (key == "playlists") {
                hasPlaylists = true;
                for (auto element : library.array(value, key)) {
                    ondemand::value playlist = element.value();
                    const Reader reader{"playlist", snapshot.playlists.size() + 1, &sharedTexts, file};
                    snapshot.playlists.append(readPlaylist(reader.object(playlist, "playlists"), reader));
                }
            } else if (key == "lastScannedAt") {
                snapshot.lastScannedAt = library.optional(value, [&] { return library.date(value, key); });
            }
        }
        // Reading a location succeeds only when something follows the root object.
        const char* trailing = nullptr;
        if (!document.current_location().get(trailing))
            fail(QStringLiteral("unexpected text after the JSON object"));
    } catch (const simdjson::simdjson_error& error) {
        fail(QStringLiteral("the file is not valid JSON (%1)").arg(QString::fromUtf8(error.what())));
    }
    if (!hasTracks)
        fail(QStringLiteral("the library: \"tracks\" is missing"));
    if (!hasPlaylists)
        fail(QStringLiteral("the library: \"playlists\" is missing"));
    return snapshot;
}

MusicLibrarySnapshot decodeDocument(simdjson::padded_string_view json)
{
    const std::string_view file(json.data(), json.size());
    // A full parse of a large file needs an index of every token, tens of megabytes of fresh memory
    // whose first touch costs more than the parse. Where the tracks are found without it, they are
    // read on their own and the rest of the document without them. Should that fail, the plain reading
    // below gives the error, as it always has.
    if (const std::optional<LibraryFileLayout> layout = LibraryFileLayout::find(file)) {
        const std::size_t afterArray = layout->tracksArrayEnd;
        simdjson::padded_string rest(layout->tracksArrayBegin + 1 + (file.size() - afterArray));
        if (!rest.data())
            throw std::bad_alloc();
        std::memcpy(rest.data(), file.data(), layout->tracksArrayBegin + 1);
        std::memcpy(rest.data() + layout->tracksArrayBegin + 1, file.data() + afterArray, file.size() - afterArray);
        try {
            return decodeRoot(rest, file, &layout->trackObjects);
        } catch (const LibraryFileCodec::DecodeError&) {
        }
    }
    return decodeRoot(json, file, nullptr);
}

} // namespace

MusicLibrarySnapshot LibraryFileCodec::decode(QByteArrayView json)
{
    // The parser reads a little past the end of the text, so it needs its own padded copy.
    return decodeDocument(simdjson::padded_string(json.data(), static_cast<std::size_t>(json.size())));
}

namespace {

// A library file read into memory of its own, zero-padded as the parser needs, on huge pages where the
// kernel has them.
class PaddedFileBuffer {
public:
    explicit PaddedFileBuffer(const QString& path)
    {
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            failToRead(errno);
        struct stat status {};
        if (::fstat(file, &status) != 0)
            closeAndFail(file, errno);
        if (!S_ISREG(status.st_mode))
            closeAndFail(file, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        m_size = static_cast<std::size_t>(status.st_size);
        m_capacity = m_size + simdjson::SIMDJSON_PADDING;
        void* memory = ::mmap(nullptr, m_capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            closeAndFail(file, errno);
        m_data = static_cast<char*>(memory);
        zorvPreferHugePages(m_data, m_capacity);
        std::size_t done = 0;
        while (done < m_size) {
            const ssize_t got = ::read(file, m_data + done, m_size - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ::munmap(m_data, m_capacity);
                closeAndFail(file, errno);
            }
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        ::close(file);
        m_size = done; // a file that shrank while being read is parsed as far as it goes
    }
    ~PaddedFileBuffer() { ::munmap(m_data, m_capacity); }
    PaddedFileBuffer(const PaddedFileBuffer&) = delete;
    PaddedFileBuffer& operator=(const PaddedFileBuffer&) = delete;

    simdjson::padded_string_view view() const { return simdjson::padded_string_view(m_data, m_size, m_capacity); }

private:
    [[noreturn]] static void failToRead(int error)
    {
        fail(QStringLiteral("the file cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(error))));
    }

    // Closing may change errno, so the error is taken first.
    [[noreturn]] static void closeAndFail(int file, int error)
    {
        ::close(file);
        failToRead(error);
    }

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace

MusicLibrarySnapshot LibraryFileCodec::decodeFile(const QString& path)
{
    const PaddedFileBuffer file(path);
    return decodeDocument(file.view());
}
