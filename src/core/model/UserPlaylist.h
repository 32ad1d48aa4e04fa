#pragma once

#include <QDateTime>
#include <QStringList>
#include <QUuid>

// A playlist made by the user. Members are file paths, matched against the path of library tracks' urls.
struct UserPlaylist {
    QUuid id;
    QString name;
    QStringList trackPaths;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const UserPlaylist&) const = default;
};
