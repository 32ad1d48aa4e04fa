#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

// A local path as the file system takes it: on Linux a file name is a string of bytes, not text, and a
// name copied from an old drive or archive may not be valid UTF-8. The bytes are kept exactly from the
// directory listing to every system call; text is made from them only for display (an invalid byte
// shows as U+FFFD) and a path is never made back from that display text.
//
// Text the user typed or the program composed (a name built from tags, a fixture's path) becomes a path
// encoded as UTF-8, which is what the implicit constructor does. A value type; any thread.
class ZorvFilePath {
public:
    ZorvFilePath() = default;
    ZorvFilePath(const QString& text); // NOLINT(google-explicit-constructor): typed text is a path in UTF-8
    ZorvFilePath(const char* text) = delete; // bytes or text? say which

    static ZorvFilePath fromNative(QByteArray bytes);
    // The exact path of a file URL, percent-decoded byte by byte; empty for anything else.
    static ZorvFilePath fromUrl(const QUrl& url);
    // A path kept in a text field by toStoredText().
    static ZorvFilePath fromStoredText(const QString& text);
    // A command-line argument as the program received it (see ZorvCommandLine).
    static ZorvFilePath fromArgument(const QString& argument);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    bool isAbsolute() const { return m_bytes.startsWith('/'); }
    // Whether the bytes are valid UTF-8, so that the display text names the file exactly.
    bool isText() const;

    const QByteArray& native() const { return m_bytes; }
    const char* c_str() const { return m_bytes.constData(); }

    // For display only: invalid bytes become U+FFFD.
    QString displayText() const;
    QString displayName() const;
    // The file URL: percent-encoded bytes; a valid UTF-8 path gives the URL QUrl::fromLocalFile gives.
    QUrl toUrl() const;
    // For a text field that must name the file exactly (a stored record, a lookup key): the path itself
    // when it is valid UTF-8, as such fields always held, else its file URL, which cannot be mistaken for
    // a path since a path in such a field is absolute.
    QString toStoredText() const;

    // The last part after '/', as bytes.
    QByteArrayView fileName() const;
    // Everything before the last '/' ("/" for a file at the root, "." for a bare name).
    ZorvFilePath folder() const;
    // A file in this folder; `name` is a name without '/'.
    ZorvFilePath child(QByteArrayView name) const;
    ZorvFilePath child(const QString& name) const { return child(QByteArrayView(name.toUtf8())); }
    // The same folder and name with the text after the name's last '.' (and the '.') replaced by `suffix`,
    // which includes its own '.' ("/a/b.flac" → "/a/b.lrc"). A name without '.' gets `suffix` appended.
    ZorvFilePath withSuffix(QByteArrayView suffix) const;
    // The extension after the name's last '.', lower-cased as display text ("FLAC" → "flac").
    QString suffix() const;
    // Without "." parts, ".." parts where a folder precedes them, doubled and closing '/' (QDir::cleanPath
    // on the bytes).
    ZorvFilePath cleaned() const;
    // Relative paths are resolved against the current working folder; '.' and '..' are kept.
    ZorvFilePath absolute() const;

    friend bool operator==(const ZorvFilePath& a, const ZorvFilePath& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(const ZorvFilePath& a, const ZorvFilePath& b) { return a.m_bytes != b.m_bytes; }
    friend bool operator<(const ZorvFilePath& a, const ZorvFilePath& b) { return a.m_bytes < b.m_bytes; }
    friend size_t qHash(const ZorvFilePath& path, size_t seed = 0) { return qHash(path.m_bytes, seed); }

private:
    explicit ZorvFilePath(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    QByteArray m_bytes;
};
