/*
 * Pins down the rules of a three-number version: which texts parse, how versions compare and step,
 * which moves between versions are allowed, and what JSON can be read back. parsing() answers a
 * bad text with an empty optional, while parse() throws an error. validateTransition() throws the
 * same error type, whose kind and exact message are both checked, so rewording a message means
 * changing these tests too.
 */
#include "kit/version/ZorvSemVer.h"
#include "kit/version/ZorvSemVerError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ZorvSemVer, parsesOnlyThreeDecimalNumbers)
{
    // Space around the text and a single leading v in either case are accepted. A second v, a
    // sign, a suffix such as -beta, an empty part, or more or fewer than three parts are refused.
    const struct {
        const char* text;
        std::optional<ZorvSemVer> expected;
    } cases[] = {
        {"v1.2.3", ZorvSemVer(1, 2, 3)}, {" V1.2.3 ", ZorvSemVer(1, 2, 3)}, {"1.2.3", ZorvSemVer(1, 2, 3)},
        {"0.0.0", ZorvSemVer(0, 0, 0)},  {"10.20.30\n", ZorvSemVer(10, 20, 30)},
        {"1.2", std::nullopt},           {"1.2.3.4", std::nullopt},          {"1..3", std::nullopt},
        {"1.2.x", std::nullopt},         {"-1.2.3", std::nullopt},           {"1.2.3-beta", std::nullopt},
        {"vv1.2.3", std::nullopt},       {"", std::nullopt},                 {"1.2.+3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZorvSemVer::parsing(QString::fromUtf8(c.text)), c.expected) << c.text;

    try {
        // The message quotes the text as it was given: the spaces around 1.2 stay inside the
        // quotes, although parsing itself ignores such spaces.
        ZorvSemVer::parse(QStringLiteral(" 1.2 "));
        ADD_FAILURE() << "parsed";
    } catch (const ZorvSemVerError& error) {
        EXPECT_EQ(error.kind(), ZorvSemVerError::invalidFormat);
        EXPECT_EQ(error.description(), QStringLiteral("Invalid SemVer 2.0.0 string: ' 1.2 ' (expected MAJOR.MINOR.PATCH)."));
    }
}

TEST(ZorvSemVer, ordersBumpsAndClamps)
{
    EXPECT_LT(ZorvSemVer(1, 2, 3), ZorvSemVer(1, 3, 0));
    EXPECT_LT(ZorvSemVer(1, 9, 9), ZorvSemVer(2, 0, 0));
    EXPECT_LT(ZorvSemVer(1, 2, 3), ZorvSemVer(1, 2, 4));
    // Negative numbers given to the constructor become 0, whereas a text with a minus sign fails
    // to parse.
    EXPECT_EQ(ZorvSemVer(-1, -5, 2), ZorvSemVer(0, 0, 2));
    const ZorvSemVer version(1, 2, 3);
    // A build bump leaves the three numbers alone. The others raise their own number by one and
    // set those to its right to 0, so a minor bump of 1.2.3 gives 1.3.0 and not 1.3.3.
    EXPECT_EQ(version.bumped(ZorvVersionBumpKind::build), version);
    EXPECT_EQ(version.bumped(ZorvVersionBumpKind::patch), ZorvSemVer(1, 2, 4));
    EXPECT_EQ(version.bumped(ZorvVersionBumpKind::minor), ZorvSemVer(1, 3, 0));
    EXPECT_EQ(version.bumped(ZorvVersionBumpKind::major), ZorvSemVer(2, 0, 0));
    EXPECT_EQ(version.description(), QStringLiteral("1.2.3"));
}

TEST(ZorvSemVer, transitionPolicyAllowsOnlyTheRequestedSingleStep)
{
    using Kind = ZorvSemVerError::Kind;
    // The moves all start at 1.2.3, and an empty error marks an allowed one. A lower target is a
    // downgrade whatever kind was asked for. A jump means that the requested number rises too far,
    // as in 1.2.5 for a patch. Anything else is an unexpected kind: 1.3.1 is no minor step because
    // its patch isn't 0, and staying at 1.2.3 is no patch step.
    const struct {
        const char* to;
        ZorvVersionBumpKind kind;
        std::optional<Kind> error;
        const char* description;
    } cases[] = {
        {"1.2.4", ZorvVersionBumpKind::patch, std::nullopt, ""},
        {"1.2.3", ZorvVersionBumpKind::build, std::nullopt, ""},
        {"1.3.0", ZorvVersionBumpKind::minor, std::nullopt, ""},
        {"2.0.0", ZorvVersionBumpKind::major, std::nullopt, ""},
        {"1.3.0", ZorvVersionBumpKind::patch, ZorvSemVerError::unexpectedBumpKind,
         "Transition 1.2.3 -> 1.3.0 does not match requested 'patch' bump."},
        {"1.2.5", ZorvVersionBumpKind::patch, ZorvSemVerError::multiStepJumpBlocked,
         "Multi-step version jump blocked by Zorvantis policy: 1.2.3 -> 1.2.5. Only +1 increments are permitted."},
        {"1.2.2", ZorvVersionBumpKind::patch, ZorvSemVerError::downgradeNotAllowed,
         "Version downgrade blocked: 1.2.3 -> 1.2.2."},
        {"1.3.1", ZorvVersionBumpKind::minor, ZorvSemVerError::unexpectedBumpKind,
         "Transition 1.2.3 -> 1.3.1 does not match requested 'minor' bump."},
        {"3.0.0", ZorvVersionBumpKind::major, ZorvSemVerError::multiStepJumpBlocked,
         "Multi-step version jump blocked by Zorvantis policy: 1.2.3 -> 3.0.0. Only +1 increments are permitted."},
        {"1.2.3", ZorvVersionBumpKind::patch, ZorvSemVerError::unexpectedBumpKind,
         "Transition 1.2.3 -> 1.2.3 does not match requested 'patch' bump."},
        {"0.9.9", ZorvVersionBumpKind::major, ZorvSemVerError::downgradeNotAllowed,
         "Version downgrade blocked: 1.2.3 -> 0.9.9."},
    };
    const ZorvSemVer from(1, 2, 3);
    for (const auto& c : cases) {
        const ZorvSemVer to = ZorvSemVer::parse(QString::fromLatin1(c.to));
        try {
            // Acceptance shows only as a return without an exception, so the check after it
            // catches a move that should have been refused.
            ZorvSemVer::validateTransition(from, to, c.kind);
            EXPECT_FALSE(c.error.has_value()) << c.to << " " << c.kind.rawValue().toStdString() << " was accepted";
        } catch (const ZorvSemVerError& error) {
            // Has to end the test on failure, because the next line dereferences the optional.
            ASSERT_TRUE(c.error.has_value()) << c.to << ": " << error.what();
            EXPECT_EQ(error.kind(), *c.error) << c.to;
            EXPECT_EQ(error.description(), QString::fromUtf8(c.description));
        }
    }
}

TEST(ZorvSemVer, jsonNeedsAllThreeIntegers)
{
    const ZorvSemVer version(4, 5, 6);
    EXPECT_EQ(ZorvSemVer::fromJson(version.toJson()), version);
    // A missing key gets no default here, unlike in a release record. JSON numbers may have
    // fractions, so 3.5 has to be refused and not rounded, and the text "3" isn't converted.
    const struct {
        const char* json;
        bool readable;
    } cases[] = {
        {R"({"major":1,"minor":2,"patch":3})", true}, {R"({"major":1,"minor":2})", false},
        {R"({"major":1,"minor":2,"patch":"3"})", false}, {R"({"major":1,"minor":2,"patch":3.5})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZorvSemVer::fromJson(QJsonDocument::fromJson(c.json).object()).has_value(), c.readable) << c.json;
}

} // namespace
