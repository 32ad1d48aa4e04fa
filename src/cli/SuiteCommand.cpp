/*
 * Builds the two "suite" subcommands: one hands a music command to the running player over the
 * session bus, the other prints the status and tiles that the suite's telemetry holds. Each
 * factory at the end bundles the command words, the help texts, a function that registers the
 * options and the function that does the work. Sending settles the kind first, then the payload
 * that this kind allows, and looks at the bus only after both are accepted. Wrong arguments leave
 * as CliUsageError, trouble with the bus or the player as CliFailure.
 */
#include "cli/SuiteCommand.h"

#include "kit/json/ZorvJsonWriter.h"
#include "kit/suite/ZorvSuiteCommandBus.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"

#include <QDBusError>

namespace {

// A paused player rewrites its status only when something changes, so a status stays valid for long;
// a writer that has quit is left out by its process id whatever the age.
constexpr double defaultMaxAgeSeconds = 3600;

// The same option object is registered with the parser and later used to look the value up, so the
// two cannot drift apart in name.
const QCommandLineOption payloadOption(QStringLiteral("payload"),
                                       QStringLiteral("The command's payload: musicSetVolume's volume 0…1 (such as 0.4)."),
                                       QStringLiteral("TEXT"));
const QCommandLineOption maxAgeOption(QStringLiteral("max-age"),
                                      QStringLiteral("Oldest record shown, in seconds (default: %1).").arg(defaultMaxAgeSeconds),
                                      QStringLiteral("SECONDS"));

// Joins the kinds for messages and help: a, b and c become "a, b or c". It walks allCases(), so a
// new kind shows up without a change here.
QString kindList()
{
    QStringList names;
    for (ZorvSuiteCommandKind kind : ZorvSuiteCommandKind::allCases())
        names.append(kind.rawValue());
    // takeLast needs a non-empty list, so there must be at least one kind. Taking the last one off
    // first keeps it out of the comma-separated part.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Accepts exactly one positional argument. The empty check has to come first because first() must
// not be called on an empty list.
ZorvSuiteCommandKind parseKind(const QStringList& positional)
{
    if (positional.isEmpty())
        throw CliUsageError{QStringLiteral("No command kind given (expected %1).").arg(kindList())};
    if (positional.size() > 1)
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(positional.at(1))};
    const std::optional<ZorvSuiteCommandKind> kind = ZorvSuiteCommandKind::fromRawValue(positional.first());
    if (!kind)
        throw CliUsageError{QStringLiteral("Unknown command kind: %1 (expected %2)").arg(positional.first(), kindList())};
    return *kind;
}

// The payload, checked the way the player reads it: a command the player would ignore is refused here.
std::optional<QString> parsePayload(const QCommandLineParser& parser, ZorvSuiteCommandKind kind)
{
    // The option's presence counts, not its value: even an empty --payload is refused for a kind
    // that takes none.
    if (!kind.takesPayload()) {
        if (parser.isSet(payloadOption))
            throw CliUsageError{QStringLiteral("%1 takes no payload.").arg(kind.rawValue())};
        return std::nullopt;
    }
    if (!parser.isSet(payloadOption))
        throw CliUsageError{QStringLiteral("%1 needs --payload with the volume, a decimal number such as 0.4.").arg(kind.rawValue())};
    const QString payload = parser.value(payloadOption);
    // The parse is only a test. The text goes on as typed, so 0.40 is sent as "0.40" and not as a
    // reformatted number.
    if (!ZorvSuiteCommandEnvelope::parseDecimal(payload))
        throw CliUsageError{QStringLiteral("The volume must be a decimal number such as 0.4: %1").arg(payload)};
    return payload;
}

// Every check throws before bus.send is reached, so a refused command leaves nothing pending for
// the player.
void sendCommand(const QCommandLineParser& parser, CliStreams streams)
{
    const ZorvSuiteCommandKind kind = parseKind(parser.positionalArguments());
    const std::optional<QString> payload = parsePayload(parser, kind);

    const ZorvSuiteCommandBus& bus = ZorvSuiteCommandBus::shared();
    const ZorvSuiteApp player = ZorvSuiteApp::zorvMusic;
    const QDBusConnection connection = bus.notifications().connection();
    // Tested before isRunning, so that a missing session bus is reported as such and not as a
    // player that is not running.
    if (!connection.isConnected())
        throw CliFailure{QStringLiteral("No session bus is available: %1").arg(connection.lastError().message())};
    if (!bus.isRunning(player))
        throw CliFailure{QStringLiteral("%1 is not running (no process owns %2 on the session bus); nothing was sent.")
                             .arg(player.rawValue(), player.busName())};
    // A false result does not tell writing and notifying apart, so the message names both and
    // gives the path of the pending command.
    if (!bus.send(kind, ZorvSuiteApp::zorvMusic, player, std::nullopt, std::nullopt, payload))
        throw CliFailure{QStringLiteral("The command could not be handed over to %1: writing %2 or notifying it failed.")
                             .arg(player.rawValue(), bus.pendingCommandPath(player))};
    streams.out << "Sent " << kind.rawValue() << " to " << player.rawValue() << Qt::endl;
}

// Without the option the default of one hour applies. 0 is accepted, -1 and text that is no number
// are not.
double parseMaxAge(const QCommandLineParser& parser)
{
    if (!parser.isSet(maxAgeOption))
        return defaultMaxAgeSeconds;
    bool ok = false;
    const double seconds = parser.value(maxAgeOption).toDouble(&ok);
    if (!ok || !(seconds >= 0))
        throw CliUsageError{QStringLiteral("The maximum age must be a number of seconds, at least 0: %1")
                                .arg(parser.value(maxAgeOption))};
    return seconds;
}

// Wraps a record in an object with the label as its single key, so that a reader of the mixed
// output can tell the lines apart. Record can be any type with a writeJson that takes the writer.
// The line is not flushed here; printStatus does that once at the end.
template <typename Record>
void printLine(QTextStream& out, const char* label, const Record& record)
{
    ZorvJsonWriter json;
    json.beginObject();
    json.key(label);
    record.writeJson(json);
    json.endObject();
    out << QString::fromUtf8(json.bytes()) << '\n';
}

void printStatus(const QCommandLineParser& parser, CliStreams streams)
{
    if (!parser.positionalArguments().isEmpty())
        throw CliUsageError{QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first())};
    const double maxAge = parseMaxAge(parser);
    const ZorvSuiteTelemetryBus& bus = ZorvSuiteTelemetryBus::shared();
    // One instant serves both reads, so the status and the tiles are measured against the same age
    // limit.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A missing status is no error: the line is left out, and with no tiles either the command
    // prints nothing and still returns normally.
    if (const std::optional<ZorvMusicLiveStatus> status = bus.readMusicStatus(now, maxAge))
        printLine(streams.out, "musicStatus", *status);
    for (const ZorvLiveActivityTile& tile : bus.readLiveTiles(now, maxAge))
        printLine(streams.out, "liveTile", tile);
    streams.out.flush();
}

} // namespace

CliCommand suiteSendCommand()
{
    return {
        {QStringLiteral("suite"), QStringLiteral("send")},
        QStringLiteral("KIND [--payload TEXT]"),
        QStringLiteral("Send a music command (%1) to the running player over the suite command bus.").arg(kindList()),
        [](QCommandLineParser& parser) { parser.addOption(payloadOption); },
        sendCommand,
    };
}

// The status line is printed before the tiles, and the tiles keep the order in which the bus
// returns them.
CliCommand suiteStatusCommand()
{
    return {
        {QStringLiteral("suite"), QStringLiteral("status")},
        QStringLiteral("[--max-age SECONDS]"),
        QStringLiteral("Print the live music status and the live tiles of the suite whose writers still run, one JSON "
                       "object per line ({\"musicStatus\": …}, then {\"liveTile\": …} by priority)."),
        [](QCommandLineParser& parser) { parser.addOption(maxAgeOption); },
        printStatus,
    };
}
