/*
 * Checks that file paths survive as raw bytes, including names that are not valid UTF-8. A path
 * goes out as a URL, stored text or a command line argument and has to come back byte for byte;
 * only its display text may lose information. The cases therefore mix Latin-1 and other non-UTF-8
 * bytes with valid UTF-8 and with characters that have a meaning in URLs.
 */
#include "kit/files/ZorvCommandLine.h"
#include "kit/files/ZorvFilePath.h"

#include "support/ByteNamedFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(ZorvFilePathTest, urlsPercentEncodeTheBytesAndGiveThemBackExactly)
{
    struct Case {
        QByteArray path;
        QByteArray encodedURL;
    };
    // Bytes that are plain letters stay readable even inside a multibyte character: 83 65 becomes
    // "%83e", because 65 is the letter e. A percent sign in the name becomes "%25", which keeps a
    // literal "%E9" apart from the byte E9.
    const Case cases[] = {
        {"/music/caf\xe9 latin1.wav", "file:///music/caf%E9%20latin1.wav"},
        {"/m\xfasica/\x83\x65\x83\x58\x83\x67.flac", "file:///m%FAsica/%83e%83X%83g.flac"},
        {"/music/Caf\xc3\xa9 100%.wav", "file:///music/Caf%C3%A9%20100%25.wav"}, // valid UTF-8: as fromLocalFile
        {"/music/new\nline #?.wav", "file:///music/new%0Aline%20%23%3F.wav"},
        {"/music/caf\xe9%E9.wav", "file:///music/caf%E9%25E9.wav"}, // a literal "%E9" stays text
    };
    for (const Case& c : cases) {
        const ZorvFilePath path = ZorvFilePath::fromNative(c.path);
        const QUrl url = path.toUrl();
        EXPECT_EQ(url.toEncoded(), c.encodedURL) << c.path.toStdString();
        EXPECT_EQ(ZorvFilePath::fromUrl(url), path) << c.path.toStdString();
        // What the library file stores and reads back.
        EXPECT_EQ(ZorvFilePath::fromUrl(QUrl(QString::fromLatin1(url.toEncoded()), QUrl::StrictMode)), path);
        EXPECT_EQ(ZorvFilePath::fromStoredText(path.toStoredText()), path);
        // Only paths that are valid UTF-8 can be compared with fromLocalFile(), which starts from
        // a QString.
        if (path.isText()) {
            EXPECT_EQ(url, QUrl::fromLocalFile(QString::fromUtf8(c.path))) << "a UTF-8 path is stored as it always was";
            EXPECT_EQ(path.toStoredText(), QString::fromUtf8(c.path));
        }
    }
    // A URL that names no local file gives an empty path.
    EXPECT_TRUE(ZorvFilePath::fromUrl(QUrl(QStringLiteral("https://example.org/a.wav"))).isEmpty());
}

TEST(ZorvFilePathTest, displayTextShowsInvalidBytesAsReplacementCharacters)
{
    const ZorvFilePath path = ZorvFilePath::fromNative("/m\xfasica/caf\xe9.wav");
    EXPECT_FALSE(path.isText());
    EXPECT_EQ(path.displayText(), QStringLiteral("/m\uFFFDsica/caf\uFFFD.wav"));
    EXPECT_EQ(path.displayName(), QStringLiteral("caf\uFFFD.wav"));
    EXPECT_EQ(path.suffix(), QStringLiteral("wav"));
    // The display text names another file: a path is never made back from it.
    EXPECT_NE(ZorvFilePath(path.displayText()), path);
}

TEST(ZorvFilePathTest, partsKeepTheFolderBytes)
{
    const ZorvFilePath file = ZorvFilePath::fromNative("/m\xfasica/caf\xe9.Flac");
    EXPECT_EQ(file.folder().native(), QByteArray("/m\xfasica"));
    EXPECT_EQ(file.fileName(), QByteArrayView("caf\xe9.Flac"));
    EXPECT_EQ(file.folder().child(QStringLiteral("Titel.flac")).native(), QByteArray("/m\xfasica/Titel.flac"));
    EXPECT_EQ(file.withSuffix(".lrc").native(), QByteArray("/m\xfasica/caf\xe9.lrc"));
    // The suffix comes back in lower case, while fileName() above keeps "Flac" as written.
    EXPECT_EQ(file.suffix(), QStringLiteral("flac"));
    // Only a dot inside the last component starts a suffix. The dot in the folder "a.b" and the
    // leading dot of ".hidden" do not, so ".lrc" is appended and nothing is cut off.
    EXPECT_EQ(ZorvFilePath::fromNative("/a.b/name").withSuffix(".lrc").native(), QByteArray("/a.b/name.lrc"));
    EXPECT_EQ(ZorvFilePath::fromNative("/a/.hidden").withSuffix(".lrc").native(), QByteArray("/a/.hidden.lrc"));
    EXPECT_EQ(ZorvFilePath::fromNative("/top.wav").folder().native(), QByteArray("/"));
    EXPECT_EQ(ZorvFilePath::fromNative("/m\xfasica/./x/../caf\xe9.wav").cleaned().native(), QByteArray("/m\xfasica/caf\xe9.wav"));
    EXPECT_EQ(ZorvFilePath::fromNative("caf\xe9.wav").absolute().native(), QFile::encodeName(QDir::currentPath()) + "/caf\xe9.wav");
}

TEST(ZorvFilePathTest, commandLineArgumentsKeepTheirBytes)
{
    for (const ByteName& name : byteNames()) {
        const QByteArray argument = "./" + name.stem + ".wav";
        const char* argv[] = {"zorvmusic-cli", argument.constData()};
        const QStringList arguments = ZorvCommandLine::arguments(2, argv);
        // The program name is dropped, so two entries in argv leave one argument. The assertion
        // also guards the index below.
        ASSERT_EQ(arguments.size(), 1);
        EXPECT_EQ(ZorvFilePath::fromArgument(arguments[0]).native(), argument) << name.what;
    }
    // A character beyond U+FFFF whose low surrogate falls where escaped bytes go is still a character.
    const QByteArray beyond = "\xf0\x90\x82\x80 \xe9";
    // The first four bytes are U+10080, in UTF-16 the pair D800 DC80. The lone E9 after it does
    // need escaping, so encode() has to tell the two apart within one string.
    EXPECT_EQ(ZorvCommandLine::encode(ZorvCommandLine::decode(beyond)), beyond);
    // Truncated and overlong sequences, and encoded surrogates, are bytes, not text.
    for (const QByteArray& invalid : {QByteArray("\xe3\x83"), QByteArray("\xc0\xaf"), QByteArray("\xed\xa0\x80"), QByteArray("\xff")})
        EXPECT_EQ(ZorvCommandLine::encode(ZorvCommandLine::decode(invalid)), invalid) << invalid.toHex().toStdString();
    // Valid UTF-8 decodes to ordinary text with nothing escaped.
    EXPECT_EQ(ZorvCommandLine::decode("caf\xc3\xa9"), QStringLiteral("café"));
}

} // namespace
