/*
 * Prints one text in a chosen language by passing it through zorvText, with the language taken
 * from --lang or else from the current setting. The checks on the arguments all come before the
 * lookup, so a wrong call prints no text.
 */
#include "cli/TextCommand.h"

#include "kit/text/ZorvText.h"

namespace {

const QCommandLineOption languageOption(QStringLiteral("lang"),
                                        QStringLiteral("Language code or tag (default: the current language)."),
                                        QStringLiteral("CODE"));
const QCommandLineOption turkishOption(QStringLiteral("tr"), QStringLiteral("The Turkish form of the text."),
                                       QStringLiteral("TEXT"));

// Takes exactly one text, so a phrase of several words has to be quoted in the shell; otherwise
// its second word is reported as unexpected.
void printText(const QCommandLineParser& parser, CliStreams streams)
{
    const QStringList texts = parser.positionalArguments();
    if (texts.isEmpty())
        throw CliUsageError{QStringLiteral("No text given.")};
    if (texts.size() > 1)
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(texts.at(1))};

    ZorvLanguage language = ZorvLanguage::current();
    if (parser.isSet(languageOption)) {
        const std::optional<ZorvLanguage> chosen = ZorvLanguage::match(parser.value(languageOption));
        // An unmatched code is refused rather than replaced by the current language, which would
        // hide a mistyped code.
        if (!chosen)
            throw CliUsageError{QStringLiteral("Unknown language: %1").arg(parser.value(languageOption))};
        language = *chosen;
    }
    streams.out << zorvText(texts.first(), parser.value(turkishOption), {}, language) << Qt::endl;
}

} // namespace

CliCommand textCommand()
{
    return {
        {QStringLiteral("text")},
        QStringLiteral("[--lang CODE] [--tr TEXT] TEXT"),
        QStringLiteral("Print TEXT as the application shows it in a language, translated by the translation packs."),
        [](QCommandLineParser& parser) {
            parser.addOption(languageOption);
            parser.addOption(turkishOption);
        },
        printText,
    };
}
