#pragma once

#include <QString>

#include <optional>

// What the build says about the application: its marketing version and build number (set when the
// build is configured) and the resource folder that may hold a "release-log.jsonl".
struct ZorvAppBundle {
    std::optional<QString> shortVersion;
    std::optional<QString> buildNumber;
    QString resourceFolder;

    // This build: the project's version, the configured build number, resources under ":/zorvmusic".
    static ZorvAppBundle main();
};
