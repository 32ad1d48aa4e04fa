#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A command carried by a "zorvmusic:" URL: the verb is the host ("zorvmusic://next") or, without one, the
// path ("zorvmusic:///next"); "open" takes the file from its "path" query item.
struct MusicURLCommand {
    enum class Kind { open, play, pause, toggle, next, prev, studio, eq, dac };

    Kind kind = Kind::play;
    QString path; // only for `open`, exactly as given

    bool operator==(const MusicURLCommand&) const = default;

    static constexpr auto scheme = "zorvmusic";

    // None for another scheme, an unknown verb, or "open" without a usable path.
    static std::optional<MusicURLCommand> parse(const QUrl& url);

    // The case name, and for `open` its path: "next", "open(/music/a.flac)". For the log.
    QString description() const;
};
