// The release history the version screen lists: the bundle's log, else the application's fallback.
#include "kit/design/ZorvReleaseHistoryModel.h"
#include "kit/version/ZorvMusicFallbackRelease.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks which releases the history model lists and how it words them. A test builds a model from
// a bundle, whose resource folder may hold a release log, then supplies fallback releases, an
// application name or a language and reads the rows by role. The log wins when it is there, and
// the fallback fills the list otherwise. Version and build number come from the bundle and need no
// release at all.
class ZorvReleaseHistoryModelTest : public testing::Test {
protected:
    // Opening for writing truncates the file, so a second call in the same test replaces the first
    // log. The file is closed on return, before a model reads it. The version and build are fixed
    // and unrelated to the records in the log.
    ZorvAppBundle bundleWithLog(const QByteArray& lines)
    {
        QFile file(m_resources.filePath(QStringLiteral("release-log.jsonl")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
        return {QStringLiteral("2.1.0"), QStringLiteral("210"), m_resources.path()};
    }

    static QStringList column(const ZorvReleaseHistoryModel& model, int role)
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values.append(model.data(model.index(row), role).toString());
        return values;
    }

    QTemporaryDir m_resources;
};

TEST_F(ZorvReleaseHistoryModelTest, bundledLogComesFirstAndFallbackStandsInWithoutOne)
{
    // The second record has a build that is not a number, so it is dropped and the fallback case
    // expects one row. The same list is set in the log case, where none of it may appear.
    const QVariantList fallback{ZorvReleaseHistoryModel::toVariant(zorvMusicFallbackRelease()),
                                QVariantMap{{QStringLiteral("toBuild"), QStringLiteral("not a number")}}};
    // The records run oldest first with another application's in between, so both the sorting and
    // the filtering have work to do. The first one names no bump kind or section, which is why its
    // line reads "patch/Changed".
    const QByteArray log = R"({"app":"ZorvMusic","toVersion":"1.0.1","toBuild":101,"timestamp":"2026-12-01T09:00:00Z"}
{"app":"Other","toVersion":"9.9.9"}
{"app":"ZorvMusic","toVersion":"1.1.0","toBuild":110,"bumpKind":"minor","section":"Added","timestamp":"2026-12-10T09:00:00Z"}
)";
    const struct {
        const char* name;
        ZorvAppBundle bundle;
        QStringList versions;
        QStringList buildLines;
        // Dates are the day part of the timestamp: "2026-12-10T09:00:00Z" becomes "2026-12-10".
        QStringList dates;
    } cases[] = {
        {"the bundle's log, this app's records, newest first", bundleWithLog(log), {QStringLiteral("v1.1.0"), QStringLiteral("v1.0.1")},
         {QStringLiteral("Build 110 · minor/Added"), QStringLiteral("Build 101 · patch/Changed")}, {QStringLiteral("2026-12-10"), QStringLiteral("2026-12-01")}},
        {"no log: the fallback, a record that does not read left out", ZorvAppBundle{std::nullopt, std::nullopt, QString()},
         {QStringLiteral("v1.0.0")}, {QStringLiteral("Build 100 · major/Added")}, {QStringLiteral("2026-11-22")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvReleaseHistoryModel model(c.bundle);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.setFallbackReleases(fallback);
        // The records spell the name "ZorvMusic", so finding them under this spelling shows that
        // letter case does not matter.
        model.setAppName(QStringLiteral("zorvmusic"));
        EXPECT_EQ(column(model, ZorvReleaseHistoryModel::VersionTextRole), c.versions);
        EXPECT_EQ(column(model, ZorvReleaseHistoryModel::BuildLineRole), c.buildLines);
        EXPECT_EQ(column(model, ZorvReleaseHistoryModel::DateRole), c.dates);
        EXPECT_EQ(model.count(), c.versions.size());
    }
}

TEST_F(ZorvReleaseHistoryModelTest, theFallbackReleaseKeepsItsSummaryAndDetails)
{
    ZorvReleaseHistoryModel model(ZorvAppBundle{std::nullopt, std::nullopt, QString()});
    // The release passes through its variant form and is read back through the roles, so a field
    // lost in toVariant would show up here.
    model.setFallbackReleases({ZorvReleaseHistoryModel::toVariant(zorvMusicFallbackRelease())});
    ASSERT_EQ(model.count(), 1);
    EXPECT_EQ(model.data(model.index(0), ZorvReleaseHistoryModel::SummaryRole).toString(), zorvMusicFallbackRelease().summary);
    EXPECT_EQ(model.data(model.index(0), ZorvReleaseHistoryModel::DetailsRole).toStringList(), zorvMusicFallbackRelease().details);
    // The fixed count keeps the comparison above from passing with two empty lists.
    EXPECT_EQ(model.data(model.index(0), ZorvReleaseHistoryModel::DetailsRole).toStringList().size(), 5);
}

TEST_F(ZorvReleaseHistoryModelTest, summariesFollowTheLanguage)
{
    // The summary is translated into Turkish and English but the details into Turkish only, so the
    // two fields fall back differently. The record has no version or date and still makes a row.
    const QByteArray log = R"({"app":"ZorvMusic","summary":"Plain","summary_i18n":{"tr":"Türkçe özet","en":"English summary"},"details_i18n":{"tr":["Bir"]},"details":["One"]}
)";
    ZorvReleaseHistoryModel model(bundleWithLog(log));
    model.setLanguageCode(QStringLiteral("en"));
    model.setAppName(QStringLiteral("ZorvMusic"));
    // English is already bound when the spy starts, so the first case below changes nothing and is
    // not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // German is missing from both translations. The summary then takes the English text rather
    // than "Plain", while the details, which have no English translation either, take the
    // untranslated "One".
    const struct {
        const char* language;
        QString summary;
        QStringList details;
    } cases[] = {
        {"en", QStringLiteral("English summary"), {QStringLiteral("One")}},
        {"tr", QStringLiteral("Türkçe özet"), {QStringLiteral("Bir")}},
        {"de", QStringLiteral("English summary"), {QStringLiteral("One")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        model.setLanguageCode(QString::fromLatin1(c.language));
        EXPECT_EQ(model.data(model.index(0), ZorvReleaseHistoryModel::SummaryRole).toString(), c.summary);
        EXPECT_EQ(model.data(model.index(0), ZorvReleaseHistoryModel::DetailsRole).toStringList(), c.details);
    }
    // Three cases give two signals: English was already set, then come the switches to Turkish and
    // to German.
    EXPECT_EQ(changed.size(), 2) << "each switch of language repaints the rows";
}

TEST_F(ZorvReleaseHistoryModelTest, tellsTheBundlesVersionAndBuild)
{
    // The first bundle's log is empty, so its version cannot come from a release record. In the
    // second, a version of just a space counts as missing, like the absent build number.
    const struct {
        const char* name;
        ZorvAppBundle bundle;
        QString version;
        QString build;
    } cases[] = {
        {"the bundle's values", bundleWithLog({}), QStringLiteral("2.1.0"), QStringLiteral("210")},
        {"blank values take the fallback", ZorvAppBundle{QStringLiteral(" "), std::nullopt, QString()}, QStringLiteral("1.0.0"), QStringLiteral("100")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ZorvReleaseHistoryModel model(c.bundle);
        EXPECT_EQ(model.shortVersion(), c.version);
        EXPECT_EQ(model.buildNumber(), c.build);
    }
}

} // namespace
