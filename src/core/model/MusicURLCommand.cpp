/*
 * Turns a URL into a command and a command into log text. parse() checks the scheme, gets the verb
 * from verbOf() and looks it up in the table; for open it also asks openPath() for the file. A
 * step that fails yields no command.
 */
#include "core/model/MusicURLCommand.h"

#include <QUrlQuery>

#include <array>
#include <utility>

namespace {

using Kind = MusicURLCommand::Kind;

// Several words may lead to one kind, as "signal" and "output" do to dac. Names must be in lower
// case, since verbOf() lowers the verb before the comparison, and the array size must grow with a
// new row.
constexpr std::array<std::pair<const char*, Kind>, 16> verbs = {{
    {"play", Kind::play},
    {"pause", Kind::pause},
    {"toggle", Kind::toggle},
    {"playpause", Kind::toggle},
    {"next", Kind::next},
    {"prev", Kind::prev},
    {"previous", Kind::prev},
    {"studio", Kind::studio},
    {"home", Kind::studio},
    {"library", Kind::studio},
    {"eq", Kind::eq},
    {"equalizer", Kind::eq},
    {"dac", Kind::dac},
    {"signal", Kind::dac},
    {"output", Kind::dac},
    {"open", Kind::open},
}};

QString verbOf(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    if (!host.isEmpty())
        return host.toLower();
    QString path = url.path(QUrl::FullyDecoded);
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.toLower();
}

std::optional<QString> openPath(const QUrl& url)
{
    const QUrlQuery query(url);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name.toLower() != QStringLiteral("path"))
            continue;
        // The first "path" item decides: a blank one ends the search even if another follows.
        // Trimming serves this test alone, and the value is returned with its blanks.
        if (value.trimmed().isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<MusicURLCommand> MusicURLCommand::parse(const QUrl& url)
{
    if (url.scheme().toLower() != QLatin1String(scheme))
        return std::nullopt;
    const QString verb = verbOf(url);
    for (const auto& [name, kind] : verbs) {
        if (verb != QLatin1String(name))
            continue;
        if (kind != Kind::open)
            return MusicURLCommand {kind, {}};
        if (const std::optional<QString> path = openPath(url))
            return MusicURLCommand {Kind::open, *path};
        return std::nullopt;
    }
    return std::nullopt;
}

QString MusicURLCommand::description() const
{
    switch (kind) {
    case Kind::open: return QStringLiteral("open(%1)").arg(path);
    case Kind::play: return QStringLiteral("play");
    case Kind::pause: return QStringLiteral("pause");
    case Kind::toggle: return QStringLiteral("toggle");
    case Kind::next: return QStringLiteral("next");
    case Kind::prev: return QStringLiteral("prev");
    case Kind::studio: return QStringLiteral("studio");
    case Kind::eq: return QStringLiteral("eq");
    case Kind::dac: return QStringLiteral("dac");
    }
    return {};
}
