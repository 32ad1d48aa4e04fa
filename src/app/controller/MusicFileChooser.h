#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// How the studio asks the user for files and folders. The application answers with the desktop's own
// dialogs; tests answer with scripted choices. Every request answers once, possibly later, on the main
// thread; a cancelled request answers with nothing.
class MusicFileChooser {
public:
    // Name filters as dialogs take them: "Audio files (*.flac *.mp3)".
    struct Request {
        QString title;
        QStringList nameFilters;
        bool multiple = false;
        QString suggestedName; // save requests only
    };

    virtual ~MusicFileChooser() = default;

    virtual void openFiles(const Request& request, std::function<void(QList<QUrl>)> chosen) = 0;
    virtual void chooseFolders(const Request& request, std::function<void(QList<QUrl>)> chosen) = 0;
    virtual void saveFile(const Request& request, std::function<void(std::optional<QUrl>)> chosen) = 0;
};
