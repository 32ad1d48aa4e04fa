/*
 * Pins down the JSON form of a suite command: the exact text an envelope writes, which documents
 * it reads back, how its payload text becomes a number, and the names behind kinds and
 * applications. One sample exists both as an envelope value and as JSON text, and the tests
 * compare the two or alter one member at a time. Everything runs in memory; no command is sent.
 */
#include "kit/suite/ZorvSuiteCommandBus.h"
#include "kit/suite/ZorvSuiteCommandEnvelope.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Must match fullEnvelope().toJson() byte for byte, so the two change together. Member order, the
// upper-case id without braces, the Z suffix and the absence of spaces all count.
const QByteArray fullDocument = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","timestamp":"2025-03-01T18:04:05Z",)"
                                R"("sourceApp":"ZorvMusic","targetApp":"ZorvMusic","kind":"musicSetVolume",)"
                                R"("targetPID":4242,"targetName":"ZorvMusic","payload":"0.4"})";

ZorvSuiteCommandEnvelope fullEnvelope()
{
    // QUuid compares by value, so the lower-case id still equals the one in fullDocument; the
    // upper case there has to come from toJson().
    return ZorvSuiteCommandEnvelope{
        .id = QUuid(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")),
        .timestamp = QDateTime(QDate(2025, 3, 1), QTime(18, 4, 5), Qt::UTC),
        .sourceApp = ZorvSuiteApp::zorvMusic,
        .targetApp = ZorvSuiteApp::zorvMusic,
        .kind = ZorvSuiteCommandKind::musicSetVolume,
        .targetPID = 4242,
        .targetName = QStringLiteral("ZorvMusic"),
        .payload = QStringLiteral("0.4"),
    };
}

// The full document with one member set to the JSON `value`, or removed when `value` is empty.
QByteArray withMember(const char* key, const char* value)
{
    // QJsonObject keeps its keys sorted, so the result loses the field order of fullDocument.
    // Cases that still decode show that reading does not depend on member order.
    QJsonObject object = QJsonDocument::fromJson(fullDocument).object();
    // The value is wrapped in an object and taken out again because QJsonDocument::fromJson()
    // expects an object or array at the top, not a bare scalar such as 42.5.
    if (*value)
        object.insert(QLatin1String(key), QJsonDocument::fromJson(QByteArray("{\"v\":") + value + "}").object().value(u"v"));
    else
        object.remove(QLatin1String(key));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(ZorvSuiteCommandEnvelopeTest, writesMembersInFieldOrderAndReadsThemBack)
{
    EXPECT_EQ(fullEnvelope().toJson(), fullDocument);
    EXPECT_EQ(ZorvSuiteCommandEnvelope::fromJson(fullDocument), fullEnvelope());

    // Empty optionals leave their keys out instead of writing null, and the shorter text reads
    // back as empty optionals.
    ZorvSuiteCommandEnvelope bare = fullEnvelope();
    bare.targetPID.reset();
    bare.targetName.reset();
    bare.payload.reset();
    EXPECT_EQ(bare.toJson(), QByteArray(R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","timestamp":"2025-03-01T18:04:05Z",)"
                                        R"("sourceApp":"ZorvMusic","targetApp":"ZorvMusic","kind":"musicSetVolume"})"));
    EXPECT_EQ(ZorvSuiteCommandEnvelope::fromJson(bare.toJson()), bare);
}

TEST(ZorvSuiteCommandEnvelopeTest, readsOnlyDocumentsWithEveryRequiredMemberOfItsType)
{
    // Each row alters one member of a valid document. Optional members may be absent, but a wrong
    // type in one still rejects the whole document. Names match with exact case, and an id in
    // braces is refused although QUuid itself can parse one. 1740852245 is the sample's own moment
    // in epoch seconds, refused because it is not text. 2147483647 is the largest signed 32-bit
    // value; one more is refused instead of wrapping.
    const struct {
        const char* key;
        const char* value; // "" removes the member
        bool decodes;
    } cases[] = {
        {"payload", "", true},
        {"targetPID", "", true},
        {"targetName", "", true},
        {"payload", "null", true},
        {"id", "\"6f9619ff-8b86-d011-b42d-00c04fc964ff\"", true},
        {"timestamp", "\"2025-03-01T21:04:05+03:00\"", true},
        {"targetPID", "2147483647", true},
        {"kind", "", false},
        {"id", "", false},
        {"timestamp", "", false},
        {"sourceApp", "", false},
        {"targetApp", "", false},
        {"kind", "null", false},
        {"kind", "\"musicStop\"", false},
        {"kind", "\"musicnexttrack\"", false},
        {"targetApp", "\"zorvmusic\"", false},
        {"sourceApp", "\"ZorvNotes\"", false},
        {"id", "\"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\"", false},
        {"id", "\"not-a-uuid\"", false},
        {"timestamp", "\"2025-03-01 18:04:05\"", false},
        {"timestamp", "1740852245", false},
        {"targetPID", "\"4242\"", false},
        {"targetPID", "42.5", false},
        {"targetPID", "2147483648", false},
        {"payload", "0.4", false},
    };
    for (const auto& c : cases) {
        const QByteArray document = withMember(c.key, c.value);
        EXPECT_EQ(ZorvSuiteCommandEnvelope::fromJson(document).has_value(), c.decodes) << document.constData();
    }

    // 21:04:05 at +03:00 is 18:04:05 UTC. QDateTime equality compares moments, so this shows that
    // the offset was applied, not which offset the result keeps.
    const std::optional<ZorvSuiteCommandEnvelope> shifted = ZorvSuiteCommandEnvelope::fromJson(withMember("timestamp", "\"2025-03-01T21:04:05+03:00\""));
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->timestamp, fullEnvelope().timestamp);
    for (const char* notAnObject : {"", "[]", "\"text\"", "{\"id\":", "{} trailing"})
        EXPECT_FALSE(ZorvSuiteCommandEnvelope::fromJson(notAnObject)) << notAnObject;
}

TEST(ZorvSuiteCommandEnvelopeTest, payloadIsADecimalOnlyWhenTheWholeTextIsAFiniteNumber)
{
    // Spaces, a decimal comma or trailing letters make the whole text invalid. 1.7 passes
    // unchanged, so decimalPayload() does not limit a volume to its range. 1e999 is too large for
    // a double and yields nothing instead of infinity.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.35", 0.35}, {"1.7", 1.7}, {"0", 0.0}, {"-2e-1", -0.2}, {"+0.5", 0.5}, {".5", 0.5},
        {"", std::nullopt}, {" 0.4", std::nullopt}, {"0.4 ", std::nullopt}, {"0.4x", std::nullopt}, {"0,4", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt}, {"+-1", std::nullopt}, {"+", std::nullopt},
    };
    for (const auto& c : cases) {
        ZorvSuiteCommandEnvelope envelope = fullEnvelope();
        envelope.payload = QString::fromUtf8(c.text);
        EXPECT_EQ(envelope.decimalPayload(), c.value) << c.text;
    }
    // An absent payload gives the same empty result as malformed text, so decimalPayload() alone
    // cannot tell them apart.
    ZorvSuiteCommandEnvelope withoutPayload = fullEnvelope();
    withoutPayload.payload.reset();
    EXPECT_EQ(withoutPayload.decimalPayload(), std::nullopt);
}

TEST(ZorvSuiteCommandEnvelopeTest, kindsNameThemselvesAndAreAllHeadless)
{
    const struct {
        ZorvSuiteCommandKind kind;
        const char* raw;
        bool takesPayload;
    } cases[] = {
        {ZorvSuiteCommandKind::musicTogglePlayPause, "musicTogglePlayPause", false},
        {ZorvSuiteCommandKind::musicNextTrack, "musicNextTrack", false},
        {ZorvSuiteCommandKind::musicPreviousTrack, "musicPreviousTrack", false},
        {ZorvSuiteCommandKind::musicSetVolume, "musicSetVolume", true},
    };
    // Ties the table to allCases(): adding a kind there fails here until the table has a row for
    // it.
    ASSERT_EQ(std::size(cases), ZorvSuiteCommandKind::allCases().size());
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind.rawValue(), QString::fromLatin1(c.raw));
        EXPECT_EQ(ZorvSuiteCommandKind::fromRawValue(QString::fromLatin1(c.raw)), c.kind);
        EXPECT_EQ(c.kind.takesPayload(), c.takesPayload) << c.raw;
        EXPECT_EQ(c.kind.executionStyle(), ZorvSuiteCommandExecutionStyle::headlessFeature);
    }
    EXPECT_EQ(ZorvSuiteApp(ZorvSuiteApp::zorvMusic).rawValue(), QStringLiteral("ZorvMusic"));
    EXPECT_EQ(ZorvSuiteApp(ZorvSuiteApp::zorvMusic).busName(), QStringLiteral("com.zorvantis.zorvmusic"));
    EXPECT_EQ(ZorvSuiteCommandBus::notificationName(ZorvSuiteApp::zorvMusic), QStringLiteral("com.zorvantis.suite.command.zorvmusic"));
}

} // namespace
