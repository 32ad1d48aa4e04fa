/*
 * Turns each file, folder or save request into a Qt Quick dialog and hands the result to the
 * request's callback. The three request methods go through show(), which creates and connects the
 * dialog, then set what is special to them and invoke open(). The dialog's accepted or rejected
 * signal comes back through the slots into finish(), which empties the shared m_dialog and
 * m_finished before the callback runs. A cancelled request and a dialog that could not be created
 * both answer with an empty result.
 */
#include "app/surfaces/QuickDialogFileChooser.h"

#include <QDir>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QWindow>

namespace {

// The dialogs are made from these small documents, so that nothing but the dialog type is QML.
const QByteArray fileDialogSource = QByteArrayLiteral("import QtQuick.Dialogs\nFileDialog {}\n");
const QByteArray folderDialogSource = QByteArrayLiteral("import QtQuick.Dialogs\nFolderDialog {}\n");

// The dialog's C++ type is not known here, so signals and slots are looked up by signature in the
// meta-objects. A signature that does not match gives index -1 and no connection, which shows only
// as a warning at run time, not when compiling.
void connectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    const QMetaObject* senderMeta = sender->metaObject();
    const QMetaObject* receiverMeta = receiver->metaObject();
    QObject::connect(sender, senderMeta->method(senderMeta->indexOfSignal(signal)), receiver,
                     receiverMeta->method(receiverMeta->indexOfSlot(slot)));
}

} // namespace

QuickDialogFileChooser::QuickDialogFileChooser(QQmlEngine& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
{
}

QuickDialogFileChooser::~QuickDialogFileChooser()
{
    delete m_dialog;
}

void QuickDialogFileChooser::openFiles(const Request& request, std::function<void(QList<QUrl>)> chosen)
{
    show(fileDialogSource, request, std::move(chosen));
    if (!m_dialog)
        return;
    // The mode is passed as a plain number, so the values of FileMode must equal those of the
    // dialog's own fileMode: a request for several files sets 1, for a single one 0.
    m_dialog->setProperty("fileMode", static_cast<int>(request.multiple ? FileMode::openFiles : FileMode::openFile));
    QMetaObject::invokeMethod(m_dialog, "open");
}

void QuickDialogFileChooser::chooseFolders(const Request& request, std::function<void(QList<QUrl>)> chosen)
{
    show(folderDialogSource, request, std::move(chosen));
    if (m_dialog)
        QMetaObject::invokeMethod(m_dialog, "open");
}

void QuickDialogFileChooser::saveFile(const Request& request, std::function<void(std::optional<QUrl>)> chosen)
{
    // Fits the single answer onto the list that finish() delivers: an empty list, as after a
    // cancel, becomes nullopt, otherwise the first URL is the answer.
    show(fileDialogSource, request, [chosen = std::move(chosen)](QList<QUrl> urls) {
        chosen(urls.isEmpty() ? std::nullopt : std::optional(urls.first()));
    });
    if (!m_dialog)
        return;
    m_dialog->setProperty("fileMode", static_cast<int>(FileMode::saveFile));
    if (!request.suggestedName.isEmpty()) {
        const QDir folder(m_dialog->property("currentFolder").toUrl().toLocalFile());
        m_dialog->setProperty("selectedFile", QUrl::fromLocalFile(folder.filePath(request.suggestedName)));
    }
    QMetaObject::invokeMethod(m_dialog, "open");
}

void QuickDialogFileChooser::show(const QByteArray& source, const Request& request, std::function<void(QList<QUrl>)> finished)
{
    if (m_dialog)
        dialogRejected(); // one dialog at a time: the older request is cancelled
    QQmlComponent component(&m_engine);
    component.setData(source, QUrl());
    QObject* dialog = component.create();
    if (!dialog) {
        qWarning("The file dialog cannot be shown: %s", qUtf8Printable(component.errorString()));
        finished({});
        return;
    }
    // create() leaves ownership with the caller; the parent deletes the dialog if finish() never
    // does.
    dialog->setParent(this);
    dialog->setProperty("title", request.title);
    if (!request.nameFilters.isEmpty())
        dialog->setProperty("nameFilters", request.nameFilters);
    if (m_parentWindow)
        dialog->setProperty("parentWindow", QVariant::fromValue<QWindow*>(m_parentWindow));
    connectByName(dialog, "accepted()", this, "dialogAccepted()");
    connectByName(dialog, "rejected()", this, "dialogRejected()");
    m_dialog = dialog;
    m_finished = std::move(finished);
}

void QuickDialogFileChooser::dialogAccepted()
{
    QList<QUrl> urls;
    if (m_dialog) {
        // FolderDialog has no selectedFiles property, so an invalid value here means that a folder
        // was chosen.
        const QVariant files = m_dialog->property("selectedFiles");
        if (files.isValid())
            urls = files.value<QList<QUrl>>();
        else
            urls = {m_dialog->property("selectedFolder").toUrl()};
        urls.removeAll(QUrl());
    }
    finish(std::move(urls));
}

void QuickDialogFileChooser::dialogRejected()
{
    finish({});
}

void QuickDialogFileChooser::finish(QList<QUrl> urls)
{
    // The members are emptied before the callback runs, so the callback may start another request.
    // deleteLater() is needed because this often runs inside a signal of the dialog itself.
    if (QObject* dialog = m_dialog) {
        m_dialog = nullptr;
        dialog->disconnect(this);
        dialog->deleteLater();
    }
    if (std::function<void(QList<QUrl>)> finished = std::exchange(m_finished, nullptr))
        finished(std::move(urls));
}
