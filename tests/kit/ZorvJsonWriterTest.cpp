/*
 * Checks the JSON writer by its exact bytes and by what Qt's own parser makes of them. Calls build
 * a document in order, with begin and end calls nested and each member's key written before its
 * value; the writer puts in the commas and colons itself.
 */
#include "kit/json/ZorvJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ZorvJsonWriter, writesCompactNestedDocuments)
{
    ZorvJsonWriter writer;
    writer.beginObject();
    writer.key("list");
    writer.beginArray();
    writer.value(1);
    writer.beginObject();
    writer.endObject();
    writer.beginArray();
    writer.endArray();
    writer.value(true);
    writer.endArray();
    writer.key("name");
    writer.value(std::string_view("x"));
    writer.endObject();
    EXPECT_EQ(writer.bytes().toStdString(), R"({"list":[1,{},[],true],"name":"x"})");
}

TEST(ZorvJsonWriter, escapesStringsSoThatAParserReadsThemBack)
{
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("quote \" and backslash \\"),
        QStringLiteral("new\nline\ttab\rreturn\bback\fform"),
        QStringLiteral("control \x01 and \x1f"),
        QStringLiteral("Türkçe ğüşıöç · 日本語 🎵"),
        QStringLiteral("/slash/"),
    };
    for (const QString& text : texts) {
        ZorvJsonWriter writer;
        // The text is wrapped in an array because QJsonDocument accepts just an array or an object
        // at the top level.
        writer.beginArray();
        writer.value(QStringView(text));
        writer.endArray();
        const QJsonDocument document = QJsonDocument::fromJson(writer.bytes());
        ASSERT_TRUE(document.isArray()) << writer.bytes().toStdString();
        EXPECT_EQ(document.array().at(0).toString(), text);
        EXPECT_FALSE(writer.bytes().contains('\n'));
    }
}

TEST(ZorvJsonWriter, writesShortestNumbersThatReadBackExactly)
{
    // JSON has no spelling for NaN or infinity, so both must come out as 0 to keep the document
    // parseable.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {96000, "96000"},
        {44100.5, "44100.5"},
        {0.1, "0.1"},
        {180.25, "180.25"},
        {-3.5, "-3.5"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        ZorvJsonWriter writer;
        writer.value(c.value);
        EXPECT_EQ(writer.bytes().toStdString(), c.text);
    }
    ZorvJsonWriter writer;
    // This is 2^53 + 1, which a double can't hold; a detour through double would print
    // 9007199254740992.
    writer.value(std::int64_t{9'007'199'254'740'993});
    EXPECT_EQ(writer.bytes().toStdString(), "9007199254740993");
}

} // namespace
