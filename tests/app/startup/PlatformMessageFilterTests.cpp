/*
 * Checks with a recording message handler that PlatformMessageFilter delays warnings of Qt's
 * platform category and lets others through at once. The fixture installs the recorder first, the
 * filter is then created on top of it, and the end of the filter's scope delivers what was held.
 */
#include "app/startup/PlatformMessageFilter.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

Q_LOGGING_CATEGORY(platformCategory, "qt.qpa.zorvtest")
Q_LOGGING_CATEGORY(otherCategory, "zorv.test")

QStringList captured;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    captured.append(QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), message));
}

class PlatformMessageFilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        captured.clear();
        // Must come before a filter is created, because the filter hands its messages to the
        // handler it finds installed.
        m_previous = qInstallMessageHandler(capture);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(PlatformMessageFilterTest, holdsPlatformWarningsBackUntilItGoesAwayAndPassesOthersAtOnce)
{
    {
        const PlatformMessageFilter filter;
        qCWarning(platformCategory, "could not load a platform helper");
        qCWarning(otherCategory, "something else");
        qWarning("plain");
        // The platform warning was logged first but is missing here, so it is held and not lost in
        // order.
        EXPECT_EQ(captured,
                  (QStringList{QStringLiteral("zorv.test: something else"), QStringLiteral("default: plain")}));
    }
    EXPECT_EQ(captured, (QStringList{
                            QStringLiteral("zorv.test: something else"),
                            QStringLiteral("default: plain"),
                            QStringLiteral("qt.qpa.zorvtest: could not load a platform helper"),
                        }));

    qCWarning(platformCategory, "after");
    EXPECT_EQ(captured.constLast(), QStringLiteral("qt.qpa.zorvtest: after")) << "the earlier handler is back";
}

} // namespace
