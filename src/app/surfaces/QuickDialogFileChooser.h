#pragma once

#include "app/controller/MusicFileChooser.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

class QQmlEngine;
class QWindow;

// Answers the studio's file and folder requests with Qt Quick Dialogs, which show the desktop's own
// dialogs where its portal or platform theme offers them and Qt's own otherwise. One dialog at a time:
// a request made while one is open cancels the older.
//
// Main thread only; the engine must outlive the chooser.
class QuickDialogFileChooser final : public QObject, public MusicFileChooser {
    Q_OBJECT

public:
    explicit QuickDialogFileChooser(QQmlEngine& engine, QObject* parent = nullptr);
    ~QuickDialogFileChooser() override;

    // The window the dialogs belong to (the studio window); none: the dialogs stand alone.
    void setParentWindow(QWindow* window) { m_parentWindow = window; }
    // The dialog on screen, if any (for tests).
    QObject* openDialog() const { return m_dialog; }

    void openFiles(const Request& request, std::function<void(QList<QUrl>)> chosen) override;
    void chooseFolders(const Request& request, std::function<void(QList<QUrl>)> chosen) override;
    void saveFile(const Request& request, std::function<void(std::optional<QUrl>)> chosen) override;

private Q_SLOTS:
    void dialogAccepted();
    void dialogRejected();

private:
    enum class FileMode { openFile = 0, openFiles = 1, saveFile = 2 };
    void show(const QByteArray& source, const Request& request, std::function<void(QList<QUrl>)> finished);
    void finish(QList<QUrl> urls);

    QQmlEngine& m_engine;
    QPointer<QWindow> m_parentWindow;
    QPointer<QObject> m_dialog;
    std::function<void(QList<QUrl>)> m_finished;
};
