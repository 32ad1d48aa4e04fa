/*
 * Checks the tags read from containers such as MP4, WAV, AIFF, Ogg, WavPack and TTA, using files
 * that ffmpeg makes on the spot. The container tests feed the same commonTags to each format and
 * compare the record with commonExpected, extended where a format also gives the album artist and
 * disc. Others cover the cover picture, odd number texts and unreadable input, which must give an
 * empty record. The last one uses LoopbackListener to prove that reading a playlist opens no
 * connection.
 */
#include "core/tags/AudioTagEditorEngine.h"
#include "support/AudioFixtureTools.h"
#include "support/TagMetadataPrinter.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace AudioFixtureTools;

namespace {

// Puts the switch before each pair, as ffmpeg wants it: "title=X" becomes the two arguments
// "-metadata" and "title=X". No shell is involved in splitting them, so values may hold spaces.
QStringList metadataArguments(const QStringList& pairs)
{
    QStringList arguments;
    for (const QString& pair : pairs)
        arguments << QStringLiteral("-metadata") << pair;
    return arguments;
}

// The date and track are longer than what is kept of them: 2019-05-01 must read as the year 2019
// and 3/12 as track 3.
const QStringList commonTags = {QStringLiteral("title=Başlık"), QStringLiteral("artist=Band"), QStringLiteral("album=Record"),
                                QStringLiteral("genre=Jazz"), QStringLiteral("date=2019-05-01"), QStringLiteral("track=3/12"),
                                QStringLiteral("comment=Fine"), QStringLiteral("album_artist=Never Read"),
                                QStringLiteral("disc=2")};

// Leaves out the album artist and the disc, although commonTags sets both. A reader that returned
// them for the containers of the first test would fail the comparison.
const AudioTagMetadata commonExpected{.title = QStringLiteral(u"Başlık"), .artist = QStringLiteral("Band"),
                                      .album = QStringLiteral("Record"), .genre = QStringLiteral("Jazz"), .year = 2019,
                                      .trackNumber = 3, .comment = QStringLiteral("Fine")};

TEST(FFmpegTagReaderTest, readsTheListedFieldsOfEveryOtherContainer)
{
    TemporaryHome home;
    const struct {
        const char* file;
        QStringList codec;
    } cases[] = {
        {"aac.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k")}},
        {"alac.m4a", {QStringLiteral("-c:a"), QStringLiteral("alac")}},
        {"pcm.wav", {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-write_id3v2"), QStringLiteral("1")}},
        {"pcm.aiff", {QStringLiteral("-c:a"), QStringLiteral("pcm_s16be"), QStringLiteral("-write_id3v2"), QStringLiteral("1")}},
    };
    for (const auto& c : cases) {
        const QString path = home.filePath(QString::fromLatin1(c.file));
        makeWithFfmpeg(path, c.codec + metadataArguments(commonTags));
        // Compares whole records, so a field that turns up unasked fails the test just as a
        // missing one does.
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(path), commonExpected) << c.file;
    }
}

TEST(FFmpegTagReaderTest, vorbisCommentsAndApeTagsGiveTheAlbumArtistAndDiscToo)
{
    TemporaryHome home;
    // A copy, because commonExpected is shared with the test above and must keep its two fields
    // empty.
    AudioTagMetadata expected = commonExpected;
    expected.albumArtist = QStringLiteral("Never Read");
    expected.discNumber = 2;
    const struct {
        const char* file;
        QStringList codec;
    } cases[] = {
        {"vorbis.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
        {"speech.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {"flac.oga", {QStringLiteral("-c:a"), QStringLiteral("flac")}},
        {"pack.wv", {QStringLiteral("-c:a"), QStringLiteral("wavpack")}},
        {"true.tta", {QStringLiteral("-c:a"), QStringLiteral("tta")}},
    };
    for (const auto& c : cases) {
        const QString path = home.filePath(QString::fromLatin1(c.file));
        makeWithFfmpeg(path, c.codec + metadataArguments(commonTags));
        EXPECT_EQ(AudioTagEditorEngine::readMetadata(path), expected) << c.file;
    }
}

TEST(FFmpegTagReaderTest, readsTheAttachedPicture)
{
    TemporaryHome home;
    const QString cover = home.filePath(QStringLiteral("cover.png"));
    const QByteArray png = makeImage(cover, QStringLiteral("png"));
    const QString path = home.filePath(QStringLiteral("art.m4a"));
    // Input 0 is the sound and input 1 the cover, added by the last argument. The picture stream
    // is copied, not encoded again, which is why the bytes read back can be compared with the PNG
    // itself. The attached_pic mark makes it a cover instead of a video track.
    makeWithFfmpeg(path,
                   {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"), QStringLiteral("1:v"),
                    QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:v"), QStringLiteral("copy"),
                    QStringLiteral("-disposition:v"), QStringLiteral("attached_pic"), QStringLiteral("-metadata"),
                    QStringLiteral("title=Covered")},
                   {QStringLiteral("-i"), cover});
    EXPECT_EQ(AudioTagEditorEngine::readMetadata(path),
              (AudioTagMetadata{.title = QStringLiteral("Covered"), .artworkData = png,
                                .artworkMimeType = QStringLiteral("image/png")}));
}

TEST(FFmpegTagReaderTest, numbersFollowTheTextRules)
{
    TemporaryHome home;
    // Text without a leading number gives no value: "A/12" has no track, and the 12 is not taken
    // in its place. An empty part before the slash is passed over, so "/9" gives 9, and a leading
    // zero is dropped, so "07" gives 7. A year needs no four digits: "20" stays 20.
    const struct {
        const char* date;
        const char* track;
        std::optional<int> year;
        std::optional<int> trackNumber;
    } cases[] = {{"MMXIX", "A/12", std::nullopt, std::nullopt}, {"1987", "/9", 1987, 9}, {"20", "07", 20, 7}};
    for (const auto& c : cases) {
        // RIFF INFO keeps the texts as given.
        const QString path = home.filePath(QStringLiteral("n.wav"));
        makeWithFfmpeg(path, {QStringLiteral("-metadata"),
                              QStringLiteral("date=%1").arg(QString::fromLatin1(c.date)), QStringLiteral("-metadata"),
                              QStringLiteral("track=%1").arg(QString::fromLatin1(c.track))});
        const AudioTagMetadata metadata = AudioTagEditorEngine::readAVAssetMetadata(path);
        EXPECT_EQ(metadata.year, c.year) << c.date;
        EXPECT_EQ(metadata.trackNumber, c.trackNumber) << c.track;
    }
}

TEST(FFmpegTagReaderTest, unreadableInputGivesTheEmptyRecord)
{
    TemporaryHome home;
    const QString garbage = home.filePath(QStringLiteral("garbage.m4a"));
    writeFile(garbage, QByteArray(4096, '\x17'));
    // The last two files are not created. The colon matters because FFmpeg takes text before a
    // colon as a protocol name in a URL; such a name must end in an empty record too, not in an
    // exception.
    for (const QString& path : {garbage, home.filePath(QStringLiteral("missing.wav")), home.filePath(QStringLiteral("colon:name.m4a"))})
        EXPECT_TRUE(AudioTagEditorEngine::readAVAssetMetadata(path).isEmpty()) << path.toStdString();
}

// A loopback port that is listened on, so that a connection attempt to it is seen rather than refused.
// Every connection is counted and closed at once, so a reader that connects fails fast instead of
// waiting for an answer.
class LoopbackListener {
public:
    LoopbackListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The port is left at zero, which lets the kernel pick a free one, so that test runs side
        // by side do not collide. getsockname then tells which port it was.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // On failure the constructor returns with port() still 0 and no thread started. Callers
        // have to check the port before they rely on the listener.
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started last, when the socket is listening and the members the thread uses are set.
        m_thread = std::thread([this] {
            while (!m_stopping) {
                pollfd waiting {m_socket, POLLIN, 0};
                // Waits 20 ms at most, so that m_stopping is looked at again soon even if nobody
                // connects. Without the limit the destructor would hang in join().
                if (::poll(&waiting, 1, 20) <= 0)
                    continue;
                ++m_connections; // before the accept, so that wasConnectedTo() never misses one
                // The socket is non-blocking, so a connection that has gone away since the poll
                // cannot hold the thread here.
                const int accepted = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
                if (accepted >= 0)
                    ::close(accepted);
            }
        });
    }
    ~LoopbackListener()
    {
        // The order matters: the flag ends the loop, join() waits for the thread to leave it, and
        // the socket is closed when nothing polls it any more. A thread still joinable at
        // destruction would end the program.
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // The thread holds this object's address and the destructor closes the socket, so a copy would
    // close the same descriptor a second time.
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return m_port; }
    // Whether anybody has connected: the kernel completes a connection before it is accepted, so one
    // made before this call is either waiting to be accepted or counted.
    bool wasConnectedTo() const
    {
        pollfd waiting {m_socket, POLLIN, 0};
        // The queue is looked at before the counter. The other way round, the thread could count
        // and accept a connection between the two looks, and both would come out empty.
        return ::poll(&waiting, 1, 0) > 0 || m_connections > 0;
    }

private:
    int m_socket = -1;
    int m_port = 0;
    // Atomic, as this flag and the counter are shared between the test's thread and the listening
    // one without a lock.
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_connections = 0;
    std::thread m_thread;
};

// A playlist, under an audio name or its own, must not make the reader open what it lists.
TEST(FFmpegTagReaderTest, aPlaylistDoesNotMakeTheReaderOpenWhatItLists)
{
    TemporaryHome home;
    for (const char* name : {"list.m4a", "list.m3u8"}) {
        SCOPED_TRACE(name);
        // A new listener for each name, so a connection made in the first round cannot be blamed
        // on the second.
        const LoopbackListener listener;
        ASSERT_GT(listener.port(), 0);
        const QString path = home.filePath(QString::fromLatin1(name));
        writeFile(path, "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nhttp://127.0.0.1:" + QByteArray::number(listener.port())
                            + "/never.aac\n#EXT-X-ENDLIST\n");
        // An empty record alone proves little, since a fetch that was tried and failed could end
        // the same way. The listener's answer below settles it.
        EXPECT_TRUE(AudioTagEditorEngine::readAVAssetMetadata(path).isEmpty());
        EXPECT_FALSE(listener.wasConnectedTo()) << "the reader connected to the address the playlist lists";
    }
}

} // namespace
