/*
 * Exercises reading and writing of the library file from three sides: round trips through encode
 * and decode, single members damaged in otherwise valid JSON, and raw bytes damaged at random.
 * Several tests inspect the output through QJsonDocument, a second parser, so that a mistake
 * shared by encoder and decoder does not cancel itself out. A refusal arrives as a DecodeError
 * whose text names the bad track or playlist, counted from 1. One bad entry refuses the whole
 * library, except for a track's authenticity report, which is dropped alone.
 */
#include "core/library/LibraryFileCodec.h"

#include "support/TrackFixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Codecs rotate through nine kinds, so nine or more tracks cover each of those. The first playlist
// holds one path of the library and one that is meant to match no track; with no tracks, value(0)
// yields a default-constructed track instead of reading out of bounds. The scan time is in whole
// seconds, which the round-trip comparisons can expect back unchanged.
MusicLibrarySnapshot sampleLibrary(int trackCount)
{
    MusicLibrarySnapshot library;
    for (int i = 0; i < trackCount; ++i)
        library.tracks.append(sampleTrack(i, AudioCodecKind::allCases()[static_cast<std::size_t>(i % 9)]));
    library.playlists = {samplePlaylist(1, {library.tracks.value(0).url.toLocalFile(), QStringLiteral("/gone.mp3")}),
                         samplePlaylist(2, {})};
    library.lastScannedAt = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    return library;
}

// The track of a one-track library written as JSON text with `member` replaced (or removed when empty).
QByteArray libraryWithTrackMember(const char* key, const char* valueJson)
{
    // Starting from the encoder's own output keeps the rest of the track valid, so a refusal can
    // be put down to the one member that was changed.
    QJsonObject track = QJsonDocument::fromJson(LibraryFileCodec::encodeTrack(sampleTrack(1))).object();
    // A document must have an array or object at its root, so a bare value such as `42` is parsed
    // as `[42]` and taken out again. A null pointer removes the key, whereas the text "null"
    // stores a JSON null; the tests rely on that difference.
    if (valueJson)
        track.insert(QLatin1StringView(key), QJsonDocument::fromJson(QByteArray("[") + valueJson + "]").array().at(0));
    else
        track.remove(QLatin1StringView(key));
    return QJsonDocument(QJsonObject{{QStringLiteral("tracks"), QJsonArray{track}},
                                     {QStringLiteral("playlists"), QJsonArray{}}})
        .toJson(QJsonDocument::Compact);
}

// Just DecodeError counts as a refusal. Another exception type passes through and fails the
// calling test, so an unexpected error is not mistaken for a proper rejection.
bool decodes(const QByteArray& json)
{
    try {
        LibraryFileCodec::decode(json);
        return true;
    } catch (const LibraryFileCodec::DecodeError&) {
        return false;
    }
}

TEST(LibraryFileCodec, roundTripsEveryFieldOfEveryTrack)
{
    const MusicLibrarySnapshot library = sampleLibrary(40);
    EXPECT_EQ(LibraryFileCodec::decode(LibraryFileCodec::encode(library)), library);

    // Here the optional fields are unset and there is neither a playlist nor a scan time. Absence
    // has to come back as absence, not as zero or an empty text.
    MusicLibrarySnapshot bare;
    AudioTrack track = sampleTrack(7);
    track.year.reset();
    track.trackNumber.reset();
    track.discNumber.reset();
    track.bitrateKbps.reset();
    track.artworkCacheKey.reset();
    track.lyricsPath.reset();
    track.fileModifiedAt.reset();
    bare.tracks = {track};
    EXPECT_EQ(LibraryFileCodec::decode(LibraryFileCodec::encode(bare)), bare);
    EXPECT_EQ(LibraryFileCodec::decode(LibraryFileCodec::encode({})), MusicLibrarySnapshot());
}

TEST(LibraryFileCodec, writesTheDocumentedShapes)
{
    AudioTrack track = sampleTrack(3);
    // The path mixes characters a URL must escape: a bare # would start a fragment, and a bare %
    // would be taken for the start of an escape, so either could make the stored URL name another
    // file.
    track.url = QUrl::fromLocalFile(QStringLiteral("/home/ayşe/Music/My Album/01 #1 100%.flac"));
    track.dateAdded = QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5, 678), Qt::UTC);
    track.lyricsPath.reset();
    const QByteArray json = LibraryFileCodec::encodeTrack(track);
    const QJsonObject object = QJsonDocument::fromJson(json).object();

    const QString id = object.value(QStringLiteral("id")).toString();
    // QUuid::fromString ignores letter case, so the comparison below would pass for a lower-case
    // id too; the upper-case form needs its own check.
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(QUuid::fromString(id), track.id);
    EXPECT_EQ(object.value(QStringLiteral("url")).toString(),
              QStringLiteral("file:///home/ay%C5%9Fe/Music/My%20Album/01%20%231%20100%25.flac"));
    EXPECT_EQ(object.value(QStringLiteral("dateAdded")).toString(), QStringLiteral("2025-03-01T18:04:05Z"));
    EXPECT_FALSE(object.contains(QStringLiteral("lyricsPath")));
    EXPECT_EQ(object.value(QStringLiteral("codec")).toString(), QStringLiteral("flac"));
    EXPECT_EQ(object.value(QStringLiteral("fileSizeBytes")).toInteger(), track.fileSizeBytes);
    // The count holds with lyricsPath left out. A member added to the written format changes it
    // and has to be reflected here.
    EXPECT_EQ(object.size(), 24);

    // Compact: no white space outside strings.
    const QByteArray library = LibraryFileCodec::encode(sampleLibrary(3));
    // The pattern removes whole strings, stepping over escaped quotes by its `\\.` branch.
    // Otherwise a space inside a title would be reported as formatting.
    const QString withoutStrings = QString::fromUtf8(library).remove(QRegularExpression(QStringLiteral(R"("(?:[^"\\]|\\.)*")")));
    EXPECT_FALSE(withoutStrings.contains(QRegularExpression(QStringLiteral(R"(\s)")))) << withoutStrings.toStdString();
}

TEST(LibraryFileCodec, fractionalSecondsAreDroppedOnWriting)
{
    MusicLibrarySnapshot library;
    library.tracks = {sampleTrack(1)};
    // With .999 the result tells cutting from rounding: 18:04:05 is expected, where rounding would
    // give 18:04:06.
    library.tracks[0].dateAdded = QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5, 999), Qt::UTC);
    const MusicLibrarySnapshot read = LibraryFileCodec::decode(LibraryFileCodec::encode(library));
    EXPECT_EQ(read.tracks[0].dateAdded, QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5), Qt::UTC));
}

TEST(LibraryFileCodec, acceptsWhatOtherWritersMayProduce)
{
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"id", R"("3f2504e0-4f89-11d3-9a0c-0305e82c3301")"}, // lower-case UUID
        {"year", "null"},                                   // explicit null for an optional
        {"bitrateKbps", "320.0"},                           // whole number written with a fraction
        {"extraKey", R"({"nested": [1, 2]})"},              // unknown keys are ignored
        {"dateAdded", R"("2025-03-01T20:04:05+02:00")"},    // offset instead of Z
        {"sampleRate", "96000"},                            // integer for a double
        {"lyricsPath", nullptr},                            // optional left out
        {"fileModifiedAt", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(decodes(libraryWithTrackMember(c.key, c.value))) << c.key << " = " << (c.value ? c.value : "(none)");
    // White space around the root and playlists placed before tracks are both accepted, so readers
    // may not rely on the order of the members.
    EXPECT_TRUE(decodes(" \n{\"playlists\": [], \"tracks\": []}\n "));
}

// Texts are read straight from the document unless they hold escapes; both kinds must read the same,
// and so must keys, spacing and texts that many tracks share.
TEST(LibraryFileCodec, readsEscapedAndPlainTextsAlike)
{
    const struct {
        const char* member; // as it stands in the file
        const char* key;
        const char* expected;
    } cases[] = {
        {R"("title": "Plain")", "title", "Plain"},
        {R"("title": "Say \"Hi\"")", "title", "Say \"Hi\""},
        {R"("title": "Caf\u00e9 \\ Bar")", "title", "Café \\ Bar"},
        {R"("title": "Çay İçin")", "title", "Çay İçin"},
        {R"("title"  :   "Spaced"   )", "title", "Spaced"},
        {R"("\u0074itle": "Escaped key")", "title", "Escaped key"},
        {R"("artist": "Line\nBreak")", "artist", "Line\nBreak"},
        {R"("genre": "")", "genre", ""},
    };
    const QByteArray plain = LibraryFileCodec::encodeTrack(sampleTrack(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        // The member goes last, replacing the one the encoder wrote for that key.
        QJsonObject track = QJsonDocument::fromJson(plain).object();
        // The encoder's member has to go first, or the track would hold the same key twice and the
        // result would depend on which one wins.
        track.remove(QLatin1StringView(c.key));
        QByteArray json = QJsonDocument(track).toJson(QJsonDocument::Compact);
        // Dropping the closing brace lets the member be appended as raw text. Inserting it through
        // QJsonObject would normalize its escapes and spacing, which are what the cases are about.
        json.chop(1);
        json += ", " + QByteArray(c.member) + "}";
        const MusicLibrarySnapshot read = LibraryFileCodec::decode("{\"tracks\": [" + json + "], \"playlists\": []}");
        ASSERT_EQ(read.tracks.size(), 1);
        const AudioTrack& only = read.tracks[0];
        const QString value = QLatin1StringView(c.key) == QLatin1StringView("title") ? only.title
            : QLatin1StringView(c.key) == QLatin1StringView("artist")               ? only.artist
                                                                                   : only.genre;
        EXPECT_EQ(value, QString::fromUtf8(c.expected));
    }
}

TEST(LibraryFileCodec, tracksSharingAnArtistKeepTheirOwnTexts)
{
    MusicLibrarySnapshot library = sampleLibrary(4);
    // Near duplicates: "Shared", "Shared " and "shared" differ by a trailing space or by case. If
    // texts are shared between tracks, they have to be matched exactly, or one track would take
    // over another's artist.
    library.tracks[0].artist = library.tracks[2].artist = QStringLiteral("Shared");
    library.tracks[1].artist = QStringLiteral("Shared ");
    library.tracks[3].artist = QStringLiteral("shared");
    // The same text also appears under another key, so sharing across fields must not mix up
    // artist and genre.
    library.tracks[2].genre = library.tracks[0].artist;
    const MusicLibrarySnapshot read = LibraryFileCodec::decode(LibraryFileCodec::encode(library));
    EXPECT_EQ(read.tracks, library.tracks);
}

TEST(LibraryFileCodec, readsFilesOfEveryLengthAndRefusesWhatIsNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray library = LibraryFileCodec::encode(sampleLibrary(3));
    // Lengths around a page, where the parser's padding would run past the end of a mapped file.
    for (const qsizetype length : {library.size(), qsizetype(4096), qsizetype(4096 - 10), qsizetype(8192 + 1)}) {
        SCOPED_TRACE(length);
        // Padding can only lengthen the file, so the encoded library has to fit the shortest
        // length. With 4096-byte pages, 4086 leaves ten bytes free at the end, 4096 leaves none,
        // and 8193 puts a single byte on a third page.
        ASSERT_LE(library.size(), length);
        QFile file(folder.filePath(QStringLiteral("library-%1.json").arg(length)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Trailing spaces are legal JSON white space, so they change the length of the file but
        // not its three tracks.
        file.write(library + QByteArray(length - library.size(), ' '));
        file.close();
        EXPECT_EQ(LibraryFileCodec::decodeFile(file.fileName()).tracks.size(), 3);
    }

    QFile empty(folder.filePath(QStringLiteral("empty.json")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A missing file and a folder fail at reading. An empty file can be read, so it has to fail
    // later, as invalid JSON.
    const struct {
        QString path;
        const char* reasonContains;
    } unreadable[] = {
        {folder.filePath(QStringLiteral("missing.json")), "cannot be read"},
        {folder.path(), "cannot be read"},
        {empty.fileName(), "JSON"},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            LibraryFileCodec::decodeFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const LibraryFileCodec::DecodeError& error) {
            EXPECT_TRUE(error.description().contains(QLatin1StringView(c.reasonContains))) << error.what();
        }
    }
}

TEST(LibraryFileCodec, oneBadEntryMakesTheWholeFileUnreadable)
{
    // Strictness per member: codec names are case-sensitive, a UUID in braces is refused although
    // QUuid itself would parse it, and fractional seconds are refused although the encoder merely
    // drops them. A null is no substitute for a required title. The rating 3000000000 is a whole
    // number but exceeds 2147483647, the largest 32-bit signed value.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"fileSizeBytes", nullptr},
        {"id", nullptr},
        {"url", nullptr},
        {"dateAdded", nullptr},
        {"hasEmbeddedArtwork", nullptr},
        {"codec", R"("ogg")"},
        {"codec", R"("FLAC")"},
        {"dateAdded", R"("2025-03-01T18:04:05.123Z")"},
        {"dateAdded", R"("2025-03-01 18:04:05")"},
        {"dateAdded", "1740852245"},
        {"id", R"("not-a-uuid")"},
        {"id", R"("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}")"},
        {"url", R"("")"},
        {"title", "null"},
        {"title", "42"},
        {"playCount", "1.5"},
        {"playCount", R"("3")"},
        {"rating", "3000000000"},
        {"isFavorite", "1"},
        {"duration", R"("180")"},
        {"year", R"("1999")"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodes(libraryWithTrackMember(c.key, c.value))) << c.key << " = " << (c.value ? c.value : "(none)");
}

TEST(LibraryFileCodec, damagedDocumentsAreRejectedWithAReason)
{
    const QByteArray good = LibraryFileCodec::encode(sampleLibrary(2));
    // A message has to point at the damaged place, so each case names a fragment it must contain.
    // In the last one the key is renamed in both tracks and the first of them is reported; `good +
    // "{}"` is a complete document followed by more content, which must not be silently ignored.
    const struct {
        QByteArray json;
        const char* reasonContains;
    } cases[] = {
        {"", "JSON"},
        {"[]", "object"},
        {R"({"tracks": []})", "playlists"},
        {R"({"playlists": []})", "tracks"},
        {R"({"tracks": {}, "playlists": []})", "tracks"},
        {R"({"tracks": [], "playlists": [{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301"}]})", "playlist 1"},
        {R"({"tracks": [], "playlists": [], "lastScannedAt": "yesterday"})", "lastScannedAt"},
        {good.left(good.size() / 2), "JSON"},
        {good + "{}", "after"},
        {QByteArray(good).replace("\"fileSizeBytes\"", "\"fileSize\""), "track 1"},
    };
    for (const auto& c : cases) {
        try {
            LibraryFileCodec::decode(c.json);
            // ADD_FAILURE records the failure and goes on, so one wrongly accepted document does
            // not keep the remaining cases from running.
            ADD_FAILURE() << "accepted: " << c.json.left(80).toStdString();
        } catch (const LibraryFileCodec::DecodeError& error) {
            EXPECT_TRUE(error.description().contains(QLatin1StringView(c.reasonContains)))
                << error.what() << " for " << c.json.left(80).toStdString();
        }
    }
}

TEST(LibraryFileCodec, secondTrackWithoutSizeNamesThatTrack)
{
    MusicLibrarySnapshot library = sampleLibrary(3);
    QJsonObject root = QJsonDocument::fromJson(LibraryFileCodec::encode(library)).object();
    QJsonArray tracks = root.value(QStringLiteral("tracks")).toArray();
    QJsonObject second = tracks.at(1).toObject();
    second.remove(QStringLiteral("fileSizeBytes"));
    // toArray() and toObject() return values, not references into the document, so the changed
    // track has to be put back into the array and the array into the root.
    tracks.replace(1, second);
    root.insert(QStringLiteral("tracks"), tracks);
    try {
        // toJson() without an argument writes indented text, so this also reads a document that is
        // not compact. Array index 1 is reported as "track 2".
        LibraryFileCodec::decode(QJsonDocument(root).toJson());
        FAIL() << "accepted a track without its size";
    } catch (const LibraryFileCodec::DecodeError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("track 2: \"fileSizeBytes\" is missing"));
    }
}

// A large library is read in ranges, one per core; what it reads and which error it names must not
// depend on that.
TEST(LibraryFileCodec, aLargeLibraryReadsAsASmallOneDoes)
{
    // Large enough for the reading to be split; the expectations are the same as for a small
    // library.
    constexpr int trackCount = 10'000;
    MusicLibrarySnapshot library = sampleLibrary(trackCount);
    // Escaped texts shared by tracks in every range, and plain ones.
    for (int i = 0; i < trackCount; i += 7)
        library.tracks[i].artist = QStringLiteral("Say \"Hi\" \\ %1").arg(i % 2);
    // Indices 3, 14, 25 and so on get a genre whose tab must be escaped in JSON. Index 14 is also
    // a multiple of 7, so some tracks carry escapes in both texts.
    for (int i = 3; i < trackCount; i += 11)
        library.tracks[i].genre = QStringLiteral("Tab\tGenre");
    EXPECT_EQ(LibraryFileCodec::decode(LibraryFileCodec::encode(library)), library);

    // Tracks, 1-based, whose "isFavorite" is damaged, and the error the reading gives.
    const struct {
        // Where several tracks are damaged, the lowest number has to be reported, even if a range
        // further on meets its error earlier. The pairs place the damage far apart, as in 100 and
        // 9'000, so that it can fall into different ranges.
        std::vector<int> damaged;
        const char* expected;
    } cases[] = {
        {{9'999}, "track 9999: \"isFavorite\" is not a boolean"},
        {{5'001, 9'000}, "track 5001: \"isFavorite\" is not a boolean"},
        {{100, 9'000}, "track 100: \"isFavorite\" is not a boolean"},
        {{1, 2, 10'000}, "track 1: \"isFavorite\" is not a boolean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        QByteArray json = "{\"tracks\":[";
        for (int i = 0; i < trackCount; ++i) {
            QByteArray track = LibraryFileCodec::encodeTrack(library.tracks[i]);
            // Positions are 1-based, hence i + 1. The replacement turns `"isFavorite":true` into
            // `"isFavorite":"no","was":true`: the old value moves to an unknown key and the text
            // stays valid JSON, so the error concerns the type and not the syntax.
            if (std::find(c.damaged.begin(), c.damaged.end(), i + 1) != c.damaged.end())
                track.replace("\"isFavorite\":", "\"isFavorite\":\"no\",\"was\":");
            json += (i ? "," : "") + track;
        }
        json += "],\"playlists\":[]}";
        try {
            LibraryFileCodec::decode(json);
            ADD_FAILURE() << "accepted a damaged library";
        } catch (const LibraryFileCodec::DecodeError& error) {
            EXPECT_EQ(error.description(), QString::fromUtf8(c.expected));
        }
    }
}

TEST(LibraryFileCodec, damagedBytesGiveAnErrorNeverACrash)
{
    const QByteArray good = LibraryFileCodec::encode(sampleLibrary(4));
    // A fixed seed repeats the same number sequence on each run, so a failing round can be
    // reproduced.
    QRandomGenerator random(20261213);
    int rejected = 0;
    // The remainder picks the kind of damage, giving 500 rounds to each of the four.
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = good;
        switch (round % 4) {
        case 0: // truncation
            // bounded() excludes its upper limit, so at least one byte is cut off, and a length of
            // zero is possible.
            damaged.truncate(random.bounded(damaged.size()));
            break;
        case 1: // flipped bytes
            for (int i = 0; i < 3; ++i)
                damaged[random.bounded(damaged.size())] = static_cast<char>(random.bounded(256));
            break;
        case 2: { // a closing bracket removed
            // Rounds reaching this case leave 2 or 6 when divided by 8: 2 removes a brace, 6 a
            // bracket. The search starts at a random position and gives -1 when no such character
            // follows, in which case the document stays whole.
            const qsizetype at = damaged.indexOf(round % 8 < 4 ? '}' : ']', random.bounded(damaged.size()));
            if (at >= 0)
                damaged.remove(at, 1);
            break;
        }
        default: // a chunk repeated
            damaged.insert(random.bounded(damaged.size()), damaged.mid(random.bounded(damaged.size()), 40));
        }
        try {
            const MusicLibrarySnapshot snapshot = LibraryFileCodec::decode(damaged);
            // Accepting a damaged document is no failure in itself, since a changed letter in a
            // title is still valid JSON. What is read must stay plausible, though: four tracks
            // went in, and the bound leaves room for one more.
            EXPECT_LE(snapshot.tracks.size(), 5);
        } catch (const LibraryFileCodec::DecodeError& error) {
            EXPECT_FALSE(error.description().isEmpty());
            ++rejected;
        }
    }
    // Some damage leaves a readable document, so the test asks for more than half of the 2000
    // rounds to be rejected instead of all of them.
    EXPECT_GT(rejected, 1000) << "most damage must be noticed";
}

} // namespace

namespace {

// A report with its numeric fields given distinct values, so that two swapped members would be
// noticed. Comparisons with it are exact: 0.875 and 0.1875 are exact in binary while 0.0125 is
// not, so the written text needs enough digits to restore the same double.
AudioAuthenticityReport sampleAuthenticity()
{
    AudioAuthenticityReport report;
    report.verdict = AuthenticityVerdict::upsampled;
    report.confidence = 0.875;
    report.findings = {AuthenticityVerdict::upsampled, AuthenticityVerdict::paddedBitDepth};
    report.reason = QStringLiteral("The content stops at 22.0 kHz.");
    report.sampleRate = 96000;
    report.storedBitDepth = 24;
    report.effectiveBitDepth = 16;
    report.bandwidthHz = 22031.25;
    report.halfPowerHz = 21937.5;
    report.noiseFloorDb = -181.5;
    report.shelfHeightDb = 62.25;
    report.steepnessDbPerKHz = 140.5;
    report.flareShare = 0.0125;
    report.transformGridLength = 1024;
    report.transformGridOffset = 448;
    report.transformGridScore = 0.1875;
    report.likelySourceRate = 44100;
    report.fakeStereo = true;
    report.analysedSeconds = 18;
    report.levelDb = -19.25;
    report.fileSizeBytes = 123'456'789;
    // Whole seconds, since the time is stored as text without a fraction.
    report.fileModifiedAt = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    return report;
}

} // namespace

TEST(LibraryFileCodec, authenticityReportsRoundTripAndAreLeftOutWhenAbsent)
{
    // Three states side by side: the first track has no report, the second a full one, and the
    // third one in which little more than the reason is set.
    MusicLibrarySnapshot library = sampleLibrary(3);
    library.tracks[1].authenticity = sampleAuthenticity();
    AudioAuthenticityReport inconclusive;
    inconclusive.reason = QStringLiteral("Too short to judge: 0.40 s of audio.");
    library.tracks[2].authenticity = inconclusive;
    EXPECT_EQ(LibraryFileCodec::decode(LibraryFileCodec::encode(library)), library);

    const QJsonArray tracks = QJsonDocument::fromJson(LibraryFileCodec::encode(library)).object().value(QStringLiteral("tracks")).toArray();
    EXPECT_FALSE(tracks[0].toObject().contains(QStringLiteral("authenticity")));
    const QJsonObject stored = tracks[1].toObject().value(QStringLiteral("authenticity")).toObject();
    EXPECT_EQ(stored.value(QStringLiteral("verdict")).toString(), QStringLiteral("upsampled"));
    // This is 1'760'000'000 seconds after the epoch, written in UTC with a trailing Z like the
    // other times in the file.
    EXPECT_EQ(stored.value(QStringLiteral("fileModifiedAt")).toString(), QStringLiteral("2025-10-09T08:53:20Z"));
    EXPECT_EQ(stored.value(QStringLiteral("flareShare")).toDouble(), 0.0125);
    EXPECT_EQ(stored.value(QStringLiteral("transformGridLength")).toInt(), 1024);
    EXPECT_EQ(stored.value(QStringLiteral("transformGridOffset")).toInt(), 448);
    EXPECT_EQ(stored.value(QStringLiteral("transformGridScore")).toDouble(), 0.1875);
    // A report with unset optional fields omits their keys, so a value that was never measured
    // cannot be read back as a measured zero.
    for (const char* absent : {"effectiveBitDepth", "flareShare", "transformGridLength", "transformGridOffset", "transformGridScore"})
        EXPECT_FALSE(tracks[2].toObject().value(QStringLiteral("authenticity")).toObject().contains(QLatin1StringView(absent))) << absent;
}

TEST(LibraryFileCodec, anUnreadableAuthenticityReportIsDroppedNotTheLibrary)
{
    // A report is a cache that can be computed again: a damaged one costs the report, never the library.
    for (const char* report : {"{\"verdict\":\"wonderful\",\"confidence\":1}", "{\"verdict\":\"genuine\",\"confidence\":\"high\"}",
                               "\"genuine\"", "[1,2]", "null"}) {
        SCOPED_TRACE(report);
        // The cases cover an unknown verdict, a confidence of the wrong type, and values that are
        // no object at all. None of them may throw, unlike a wrong type in one of the track's own
        // members.
        const MusicLibrarySnapshot library = LibraryFileCodec::decode(libraryWithTrackMember("authenticity", report));
        ASSERT_EQ(library.tracks.size(), 1);
        EXPECT_FALSE(library.tracks[0].authenticity.has_value());
        // The title shows that reading went on correctly past the dropped report and that the
        // track itself was kept.
        EXPECT_EQ(library.tracks[0].title, sampleTrack(1).title);
    }
}
