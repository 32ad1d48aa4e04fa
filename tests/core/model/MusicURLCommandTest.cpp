/*
 * Feeds URLs to MusicURLCommand::parse and compares the result with the expected command, or with
 * no command where the URL must be refused. One table covers the plain verbs, another the open
 * verb with its path item, and a last test checks the text written to the log.
 */
#include "core/model/MusicURLCommand.h"

#include <gtest/gtest.h>

namespace {

using Kind = MusicURLCommand::Kind;

// An empty expected value means that parse must refuse the URL.
struct URLCase {
    const char* url;
    std::optional<MusicURLCommand> expected;
};

MusicURLCommand command(Kind kind, const char* path = "")
{
    return {kind, QString::fromUtf8(path)};
}

TEST(MusicURLCommandTest, readsTheVerbFromTheHostOrThePathInAnyCase)
{
    // The verb may stand in the host (//play), in the path after an empty host (///next) or in a
    // path without slashes (zorvmusic:next). A verb in the host wins, so //next/ignored/path is
    // still next. Synonyms share one kind; another scheme, no scheme, no verb or an unknown verb
    // gives nothing.
    const URLCase cases[] = {
        {"zorvmusic://play", command(Kind::play)},
        {"zorvmusic://PLAY", command(Kind::play)},
        {"ZORVMUSIC://pause", command(Kind::pause)},
        {"zorvmusic:///next", command(Kind::next)},
        {"zorvmusic:next", command(Kind::next)},
        {"zorvmusic:///next///", command(Kind::next)},
        {"zorvmusic://next/ignored/path", command(Kind::next)},
        {"zorvmusic://toggle", command(Kind::toggle)},
        {"zorvmusic://playpause", command(Kind::toggle)},
        {"zorvmusic://prev", command(Kind::prev)},
        {"zorvmusic://previous", command(Kind::prev)},
        {"zorvmusic://studio", command(Kind::studio)},
        {"zorvmusic://home", command(Kind::studio)},
        {"zorvmusic://library", command(Kind::studio)},
        {"zorvmusic://eq", command(Kind::eq)},
        {"zorvmusic://equalizer", command(Kind::eq)},
        {"zorvmusic://dac", command(Kind::dac)},
        {"zorvmusic://signal", command(Kind::dac)},
        {"zorvmusic://output", command(Kind::dac)},
        {"zorvmusic://rewind", std::nullopt},
        {"zorvmusic://", std::nullopt},
        {"https://next", std::nullopt},
        {"next", std::nullopt},
    };
    for (const URLCase& testCase : cases) {
        SCOPED_TRACE(testCase.url);
        EXPECT_EQ(MusicURLCommand::parse(QUrl(QString::fromUtf8(testCase.url))), testCase.expected);
    }
}

TEST(MusicURLCommandTest, opensThePathOfTheFirstPathItemUnchanged)
{
    // The key matches in any case, the first path item wins and percent escapes are decoded as
    // UTF-8, so %C5%9F becomes ş. Spaces around a path are kept because they can belong to a file
    // name, yet a path of nothing but spaces is refused like an empty or absent one.
    const URLCase cases[] = {
        {"zorvmusic://open?path=~/Music/a.flac", command(Kind::open, "~/Music/a.flac")},
        {"zorvmusic://open?PATH=/x.mp3", command(Kind::open, "/x.mp3")},
        {"zorvmusic://open?path=/first.flac&path=/second.flac", command(Kind::open, "/first.flac")},
        {"zorvmusic://open?path=/M%C3%BCzik/%C5%9Fark%C4%B1%201.flac", command(Kind::open, "/Müzik/şarkı 1.flac")},
        {"zorvmusic://open?path=%20/a.flac%20", command(Kind::open, " /a.flac ")},
        {"zorvmusic:///open?other=1&path=/b.wav", command(Kind::open, "/b.wav")},
        {"zorvmusic://open?path=%20%20", std::nullopt},
        {"zorvmusic://open?path=", std::nullopt},
        {"zorvmusic://open?path", std::nullopt},
        {"zorvmusic://open", std::nullopt},
        {"zorvmusic://open?file=/a.flac", std::nullopt},
    };
    for (const URLCase& testCase : cases) {
        SCOPED_TRACE(testCase.url);
        EXPECT_EQ(MusicURLCommand::parse(QUrl(QString::fromUtf8(testCase.url))), testCase.expected);
    }
}

TEST(MusicURLCommandTest, describesItselfForTheLog)
{
    EXPECT_EQ(command(Kind::next).description(), QStringLiteral("next"));
    EXPECT_EQ(command(Kind::open, "/music/a.flac").description(), QStringLiteral("open(/music/a.flac)"));
}

} // namespace
