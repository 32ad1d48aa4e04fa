// The language picker's items and what choosing one stores, announces and shows.
#include "kit/design/ZorvLanguagePickerModel.h"
#include "kit/text/ZorvLanguageNotifier.h"
#include "support/EnvironmentOverride.h"
#include "support/TemporaryHome.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Runs the language picker model against real stored settings, with French as the system language.
// The constructor clears the stored preference, so a model built without further setup follows the
// system. A test stores a preference first, then builds a model, binds a language with
// setLanguageCode and reads rows through roles. Choosing a row is checked at four places: the
// stored preference, the languageChosen signal, the shared notifier and the model's own index.
class ZorvLanguagePickerModelTest : public testing::Test {
protected:
    // The system speaks French; nothing is stored yet.
    ZorvLanguagePickerModelTest() { store(std::nullopt); }

    // Passing nullopt removes the key instead of storing an empty value, which gives the "nothing
    // stored" state. The local QSettings writes its changes out when it is destroyed at the end of
    // the call, so a model built afterwards can read them.
    static void store(const std::optional<QString>& preference)
    {
        QSettings settings(QStringLiteral("Zorvantis"), QCoreApplication::applicationName());
        if (preference)
            settings.setValue(QString::fromLatin1(ZorvLanguage::defaultsKey), *preference);
        else
            settings.remove(QString::fromLatin1(ZorvLanguage::defaultsKey));
    }

    static QString label(const ZorvLanguagePickerModel& model, int row)
    {
        return model.data(model.index(row), ZorvLanguagePickerModel::LabelRole).toString();
    }

    // Language rows are sorted by English name, so the tests look a row up instead of fixing its
    // number. The result is -1, which is no valid row, when the model does not list the language.
    static int rowOf(const ZorvLanguagePickerModel& model, ZorvLanguage language)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.languageAt(row) == language)
                return row;
        }
        return -1;
    }

    // Members are built before the constructor body runs, so the home and the system language are
    // already replaced when store() first touches the settings.
    TemporaryHome m_home;
    EnvironmentOverride m_systemLanguage{"LANGUAGE", "fr"};
};

TEST_F(ZorvLanguagePickerModelTest, listsTheSystemLanguageADividerAndEveryLanguageByEnglishName)
{
    ZorvLanguagePickerModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setLanguageCode(QStringLiteral("en"));

    // The two extra rows are the system row at 0 and the divider at 1, so the languages begin at
    // row 2.
    ASSERT_EQ(model.rowCount(), 2 + ZorvLanguage::caseCount);
    // The words come from the bound language, here English, while the name in parentheses is the
    // system's language written in itself.
    EXPECT_EQ(label(model, 0), QStringLiteral("System Language (Français)"));
    EXPECT_EQ(model.data(model.index(0), ZorvLanguagePickerModel::CodeRole).toString(), QStringLiteral("system"));
    EXPECT_TRUE(model.data(model.index(1), ZorvLanguagePickerModel::IsDividerRole).toBool());
    EXPECT_FALSE(model.data(model.index(0), ZorvLanguagePickerModel::IsDividerRole).toBool());
    const auto sorted = ZorvLanguage::sortedCases();
    for (int i = 0; i < ZorvLanguage::caseCount; ++i) {
        EXPECT_EQ(label(model, 2 + i), sorted[static_cast<size_t>(i)].displayName());
        EXPECT_EQ(model.data(model.index(2 + i), ZorvLanguagePickerModel::CodeRole).toString(), sorted[static_cast<size_t>(i)].rawValue());
    }
    // Sorting by English name puts Arabic first although its label starts with the Arabic name.
    // English has the same name in both forms, so its label shows it once.
    EXPECT_EQ(label(model, 2), QStringLiteral("العربية (Arabic)"));
    EXPECT_EQ(label(model, rowOf(model, ZorvLanguage::en)), QStringLiteral("English"));
}

TEST_F(ZorvLanguagePickerModelTest, systemRowAndTitleFollowTheBoundLanguage)
{
    ZorvLanguagePickerModel model;
    model.setLanguageCode(QStringLiteral("en"));
    // The spy starts after the first binding, so the one signal expected below belongs to the
    // switch to Turkish.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.setLanguageCode(QStringLiteral("tr"));

    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(label(model, 0), QStringLiteral("Sistem Dili (Français)"));
    EXPECT_EQ(model.defaultTitle(), QStringLiteral("Dil"));
    model.setLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(label(model, 0), QStringLiteral("Systemsprache (Français)")) << "a pack's language too";
    model.setLanguageCode(QStringLiteral("tr"));
    model.setLanguageCode(QStringLiteral("no such code"));
    EXPECT_EQ(model.languageCode(), QStringLiteral("tr")) << "an unknown code changes nothing";
}

TEST_F(ZorvLanguagePickerModelTest, showsTheSystemRowWhileFollowingTheSystemElseTheBoundLanguage)
{
    const struct {
        const char* name;
        std::optional<QString> stored;
        bool following;
    } cases[] = {
        {"nothing stored", std::nullopt, true},
        {"system stored", QStringLiteral("system"), true},
        {"a language stored", QStringLiteral("de"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        ZorvLanguagePickerModel model;
        // German is bound in all three cases, so the stored preference alone decides between row 0
        // and the German row.
        model.setLanguageCode(QStringLiteral("de"));
        EXPECT_EQ(model.isFollowingSystem(), c.following);
        EXPECT_EQ(model.currentIndex(), c.following ? 0 : rowOf(model, ZorvLanguage::de));
    }
}

TEST_F(ZorvLanguagePickerModelTest, choosingStoresAnnouncesAndShowsTheChoice)
{
    ZorvLanguagePickerModel probe;
    // Row numbers taken from the probe hold for the models built in the loop, since they list the
    // same languages in the same order.
    const int germanRow = rowOf(probe, ZorvLanguage::de);
    const struct {
        const char* name;
        std::optional<QString> storedBefore;
        int row;
        QString storedAfter;
        QString chosen; // empty: nothing announced
        bool following;
        int currentIndex;
    } cases[] = {
        {"a language while following the system", std::nullopt, germanRow, QStringLiteral("de"), QStringLiteral("de"), false, germanRow},
        {"the system while a language is stored", QStringLiteral("tr"), 0, QStringLiteral("system"), QStringLiteral("fr"), true, 0},
        {"the divider", QStringLiteral("tr"), 1, QStringLiteral("tr"), {}, false, rowOf(probe, ZorvLanguage::tr)},
        {"no such row", QStringLiteral("tr"), 99, QStringLiteral("tr"), {}, false, rowOf(probe, ZorvLanguage::tr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.storedBefore);
        ZorvLanguagePickerModel model;
        model.setLanguageCode(ZorvLanguage::current().rawValue());
        // The owner of the language binds the announced one and makes it current, as the studio does.
        QStringList announced;
        // The lambda is called directly while choose() runs, so the announced list is complete
        // when choose() returns.
        QObject::connect(&model, &ZorvLanguagePickerModel::languageChosen, [&](const QString& code) {
            announced.append(code);
            ZorvLanguage::setCurrent(*ZorvLanguage::fromRawValue(code));
        });

        model.choose(c.row);

        EXPECT_EQ(ZorvLanguage::storedPreferenceCode(), c.storedAfter);
        // Choosing the system row stores "system" but announces the language it stands for, here
        // "fr". The divider and row 99 announce nothing and leave "tr" stored.
        EXPECT_EQ(announced, c.chosen.isEmpty() ? QStringList() : QStringList{c.chosen});
        EXPECT_EQ(model.isFollowingSystem(), c.following);
        EXPECT_EQ(model.currentIndex(), c.currentIndex);
        // The handler never calls setLanguageCode, so this shows that the model takes over the
        // chosen language without being told by its owner.
        if (!c.chosen.isEmpty())
            EXPECT_EQ(model.languageCode(), c.chosen);
    }
}

TEST_F(ZorvLanguagePickerModelTest, choosingALanguagePostsTheLanguageChange)
{
    ZorvLanguagePickerModel model;
    QSignalSpy posted(&ZorvLanguageNotifier::shared(), &ZorvLanguageNotifier::languageDidChange);
    QSignalSpy index(&model, &ZorvLanguagePickerModel::currentIndexChanged);

    // No handler is connected to languageChosen here, so the posted change does not depend on an
    // owner reacting to the signal.
    model.choose(rowOf(model, ZorvLanguage::ja));

    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().at(0).value<ZorvLanguage>(), ZorvLanguage::ja);
    EXPECT_GE(index.size(), 1);
}

} // namespace
