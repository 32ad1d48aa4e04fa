#include "kit/format/ZorvBase64.h"

#include "support/FileFixtures.h"

#include <gtest/gtest.h>

namespace {

// Whatever the text, the bytes are those Qt's own decoder gives.
TEST(ZorvBase64Test, decodesAsQtDoesForEveryLengthAndEveryOddity)
{
    for (qsizetype length = 0; length < 200; ++length) {
        const QByteArray bytes = seededRandomBytes(length, static_cast<quint32>(length + 1));
        const QByteArray text = bytes.toBase64();
        ASSERT_EQ(ZorvBase64::decode(text), bytes) << length;
    }
    const QByteArray odd[] = {
        "",
        "QUJD\nREVG",        // a line break, as some writers wrap
        "QUJDREU",           // padding left off
        "-_-_",              // the URL alphabet
        "QU=D",              // padding inside
        "QUJD====",          // too much padding
        "QUJ*",              // not base64 at all
        "QQ==QQ==",          // padding, then more
    };
    for (const QByteArray& text : odd)
        EXPECT_EQ(ZorvBase64::decode(text), QByteArray::fromBase64(text)) << text.constData();
}

} // namespace
