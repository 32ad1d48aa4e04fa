// The studio's language and its texts, on their own and as the views reach them through the controller.
#include "app/controller/StudioLanguage.h"
#include "app/fixtures/StudioTest.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

namespace {

// Leaves the process in English, as the other tests expect it, whatever a test switched to.
class StudioLanguageTest : public testing::Test {
protected:
    // Runs even when a failed assertion ended the test body early.
    ~StudioLanguageTest() override { ZorvLanguage::setCurrent(ZorvLanguage::en); }
};

TEST_F(StudioLanguageTest, textsComeInTheStudiosLanguageOrInTheOneNamed)
{
    // Each row gives the studio's language, the one named in the call, and the text expected. A
    // known name wins over the studio's language; with an unknown one the studio's own is used, so
    // English asked for "no-such-language" still says "Play".
    const struct {
        ZorvLanguage studio;
        const char* named; // nullptr: the two-argument form
        const char* expected;
    } cases[] = {
        {ZorvLanguage::en, nullptr, "Play"},
        {ZorvLanguage::tr, nullptr, "Oynat"},
        {ZorvLanguage::en, "tr", "Oynat"},
        {ZorvLanguage::tr, "en", "Play"},
        {ZorvLanguage::tr, "", "Oynat"},
        {ZorvLanguage::en, "no-such-language", "Play"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows go through the same check.
        SCOPED_TRACE(testing::Message() << c.studio.rawValue().toStdString() << " asked for " << (c.named ? c.named : "(none)"));
        const StudioLanguage language(c.studio);
        const QString text = c.named ? language.t(QStringLiteral("Play"), QStringLiteral("Oynat"), QLatin1String(c.named))
                                     : language.t(QStringLiteral("Play"), QStringLiteral("Oynat"));
        EXPECT_EQ(text, QLatin1String(c.expected));
    }
    // Only an English and a Turkish text are passed in, so the German one has to be looked up and
    // cannot be one of the arguments.
    EXPECT_EQ(StudioLanguage(ZorvLanguage::de).t(QStringLiteral("Play"), QStringLiteral("Oynat")), QStringLiteral("Wiedergabe"))
        << "a language of the packs";
}

TEST_F(StudioLanguageTest, aSwitchIsAnnouncedOnceAndBecomesTheProcesssLanguage)
{
    StudioLanguage language(ZorvLanguage::en);
    QSignalSpy changed(&language, &StudioLanguage::changed);

    language.select(QStringLiteral("tr"));
    EXPECT_EQ(language.current(), ZorvLanguage::tr);
    EXPECT_EQ(language.code(), QStringLiteral("tr"));
    EXPECT_EQ(ZorvLanguage::current(), ZorvLanguage::tr);
    EXPECT_EQ(changed.count(), 1);

    language.select(ZorvLanguage::tr);
    language.select(QStringLiteral("no-such-language"));
    EXPECT_EQ(language.current(), ZorvLanguage::tr) << "an unknown code changes nothing";
    EXPECT_EQ(changed.count(), 1) << "neither the same language nor an unknown code is a switch";

    language.select(ZorvLanguage::en);
    // Four calls to select, two switches: to Turkish and back to English.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(ZorvLanguage::current(), ZorvLanguage::en);
}

// What the views rely on: a binding that asks Studio.language for a text follows a switch of language
// without naming it, and so do the controller's own texts in that language.
TEST_F(StudioTest, viewBindingsOnTheLanguagesTextsFollowASwitch)
{
    MusicStudioViewModel& studio = start(sampleLibrary(3, 1));
    // Declared before the component and the view, so it outlives both.
    QQmlEngine engine;
    // Has to be set before the object is created, because its bindings look up Studio when they
    // are first evaluated.
    engine.rootContext()->setContextProperty(QStringLiteral("Studio"), &studio);
    QQmlComponent component(&engine);
    // A QML binding runs again when a property it read signals a change, while a method call such
    // as t() is not tracked by itself. The text therefore follows only if Studio.language
    // announces the switch as a change of its own, even though the object behind it stays the
    // same.
    component.setData(R"(import QtQml
QtObject {
    property string text: Studio.language.t("Play", "Oynat")
    property string code: Studio.language.code
})", QUrl());
    const std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_EQ(view->property("text").toString(), QStringLiteral("Play"));

    QSignalSpy languageChanged(&studio, &MusicStudioViewModel::languageChanged);
    studio.language().select(ZorvLanguage::tr);
    EXPECT_EQ(languageChanged.count(), 1);
    EXPECT_EQ(view->property("text").toString(), QStringLiteral("Oynat"));
    EXPECT_EQ(view->property("code").toString(), QStringLiteral("tr"));
    // The same 3 tracks and 1 playlist as at the start; only the wording changes.
    EXPECT_EQ(studio.library().countsText(), QStringLiteral("3 parça · 1 çalma listesi"));

    studio.language().select(ZorvLanguage::en);
    EXPECT_EQ(view->property("text").toString(), QStringLiteral("Play"));
    EXPECT_EQ(studio.library().countsText(), QStringLiteral("3 tracks · 1 playlist"));
}

} // namespace
