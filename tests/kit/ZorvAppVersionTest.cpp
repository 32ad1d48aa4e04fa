/*
 * Checks how a version is picked from optional bundle values with defaults behind them, and how it
 * turns into display text and a semantic version. The first test passes explicit values to
 * current(); the second builds versions directly, then calls current() without arguments and
 * compares the result with the build's configuration.
 */
#include "kit/version/ZorvAppVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(ZorvAppVersion, takesTheBundleValuesUnlessBlank)
{
    // Each field falls back by itself: "2.1.0" with no build number keeps 2.1.0 and takes the
    // default 100.
    const struct {
        std::optional<QString> shortVersion;
        std::optional<QString> buildNumber;
        const char* expectedVersion;
        const char* expectedBuild;
    } cases[] = {
        {QStringLiteral("2.1.0"), QStringLiteral("215"), "2.1.0", "215"},
        {QStringLiteral(" 2.1.0\n"), QStringLiteral(" 7 "), "2.1.0", "7"},
        {QStringLiteral("2.1.0"), std::nullopt, "2.1.0", "100"},
        {QStringLiteral("  "), QStringLiteral(""), "1.0.0", "100"},
        {std::nullopt, std::nullopt, "1.0.0", "100"},
    };
    for (const auto& c : cases) {
        const ZorvAppVersion version = ZorvAppVersion::current({c.shortVersion, c.buildNumber, {}},
                                                               QStringLiteral("1.0.0"), QStringLiteral("100"));
        EXPECT_EQ(version.shortVersion, QString::fromLatin1(c.expectedVersion));
        EXPECT_EQ(version.buildNumber, QString::fromLatin1(c.expectedBuild));
    }
}

TEST(ZorvAppVersion, formatsTagsAndComesFromTheBuild)
{
    const ZorvAppVersion version{QStringLiteral("1.0.0"), QStringLiteral("100")};
    EXPECT_EQ(version.tag(), QStringLiteral("v1.0.0"));
    EXPECT_EQ(version.detailedDisplay(), QStringLiteral("v1.0.0 (100)"));
    EXPECT_EQ(version.semVer(), ZorvSemVer(1, 0, 0));
    // Two components give no value instead of being padded to 1.0.0. The extra parentheses keep
    // the comma inside the braces from splitting the macro argument.
    EXPECT_FALSE((ZorvAppVersion{QStringLiteral("1.0"), QStringLiteral("1")}.semVer().has_value()));

    // This build: the project's version and the configured build number.
    const ZorvAppVersion built = ZorvAppVersion::current();
    EXPECT_EQ(built.shortVersion, QStringLiteral(ZORV_VERSION));
    EXPECT_TRUE(built.semVer().has_value());
    EXPECT_FALSE(built.buildNumber.isEmpty());
}

} // namespace
