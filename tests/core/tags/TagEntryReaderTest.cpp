/*
 * Checks that TagEntryReader lists the contents of ID3v2 tags and FLAC files as flat rows of
 * identifier, description and short value. Both tests build their input in memory and compare the
 * complete list, so the order and number of rows count too. Empty and encrypted frames are
 * expected to show up as rows as well.
 */
#include "core/tags/TagEntryReader.h"
#include "support/TagBytes.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace TagBytes;

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup. A failed comparison then shows rows such as TXXX [replaygain_track_gain] -6.20 dB.
void PrintTo(const TagEntry& entry, std::ostream* out)
{
    *out << entry.identifier.toStdString() << " [" << entry.description.toStdString() << "] " << entry.value.toStdString();
}

namespace {

TEST(TagEntryReaderTest, listsEveryId3v2FrameWithItsDescriptionAndAShortValue)
{
    // Explicit lengths keep the zero bytes inside the payloads. The splits in the APIC literal
    // stop \x04 from taking the first letters of back as hex digits, and \0 from taking 12 as
    // octal digits.
    const QByteArray tag = id3Tag(3, {{"TIT2", latin1Text("Title")},
                                      {"TXXX", textPayload(0, QByteArray("replaygain_track_gain\0-6.20 dB", 30))},
                                      {"COMM", QByteArray("\0engiTunSMPB\0 00000000", 22)},
                                      {"USLT", QByteArray("\0eng\0First line\nSecond line", 27)},
                                      {"POPM", QByteArray("someone@example.org\0\xC4\0\0\0\x07", 25)},
                                      {"APIC", QByteArray("\0image/jpeg\0\x04" "back\0" "1234", 22)},
                                      {"TENC", {}},
                                      {"TPE1", latin1Text(QByteArray(200, 'a'))},
                                      {"WOAR", "https://example.org/artist"}});
    const QByteArray encrypted = id3Frame(3, {"TALB", "\x80" "secret"}, 0x0040);
    // The size in bytes 6 to 9 has to grow by the 17 bytes of the added frame, or that frame would
    // lie outside the tag.
    const QByteArray withEncrypted = tag.left(6) + synchsafe(std::uint32_t(tag.size() - 10 + encrypted.size()))
                                     + tag.mid(10) + encrypted;
    // Values are made to fit one line: a leading space goes, a line break becomes a space, and 200
    // letters become 79 plus an ellipsis. The words "back cover" come from picture type 4, not
    // from the description "back".
    EXPECT_EQ(TagEntryReader::id3v2Entries(withEncrypted),
              (QList<TagEntry>{{QStringLiteral("TIT2"), {}, QStringLiteral("Title")},
                               {QStringLiteral("TXXX"), QStringLiteral("replaygain_track_gain"), QStringLiteral("-6.20 dB")},
                               {QStringLiteral("COMM"), QStringLiteral("iTunSMPB"), QStringLiteral("00000000")},
                               {QStringLiteral("USLT"), {}, QStringLiteral("First line Second line")},
                               {QStringLiteral("POPM"), QStringLiteral("someone@example.org"), QStringLiteral("5 bytes")},
                               {QStringLiteral("APIC"), QStringLiteral("back cover"), QStringLiteral("image/jpeg, 4 bytes")},
                               {QStringLiteral("TENC"), {}, QString()},
                               {QStringLiteral("TPE1"), {}, QString(79, u'a') + u'…'},
                               {QStringLiteral("WOAR"), {}, QStringLiteral("https://example.org/artist")},
                               {QStringLiteral("TALB"), QStringLiteral("encrypted or damaged"), QStringLiteral("7 bytes")}}));
}

TEST(TagEntryReaderTest, listsEveryFlacBlockAndComment)
{
    const QByteArray file = flacFile({{0, streamInfoBody(44100, 2, 16, 1000)},
                                      {4, vorbisCommentBody({"TITLE=Song", "REPLAYGAIN_TRACK_GAIN=-1 dB"})},
                                      {6, pictureBody("image/png", "pixels", 3)},
                                      {1, QByteArray(100, '\0'), true}});
    // Four blocks give five rows, because the comment block appears as its two fields and not as a
    // row of its own.
    EXPECT_EQ(TagEntryReader::flacEntries(file),
              (QList<TagEntry>{{QStringLiteral("STREAMINFO"), {}, QStringLiteral("34 bytes")},
                               {QStringLiteral("TITLE"), {}, QStringLiteral("Song")},
                               {QStringLiteral("REPLAYGAIN_TRACK_GAIN"), {}, QStringLiteral("-1 dB")},
                               {QStringLiteral("PICTURE"), QStringLiteral("front cover"), QStringLiteral("image/png, 6 bytes")},
                               {QStringLiteral("PADDING"), {}, QStringLiteral("100 bytes")}}));
}

} // namespace
