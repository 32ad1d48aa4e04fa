#include "kit/files/ZorvFilePath.h"

#include "kit/files/ZorvCommandLine.h"

#include <QDir>
#include <QUtf8StringView>

#include <unistd.h>

#include <climits>

namespace {

// The characters a file URL's path keeps as they are: RFC 3986 unreserved characters and '/'. Everything
// else is percent-encoded, as QUrl::fromLocalFile encodes a valid UTF-8 path's bytes outside that set.
const QByteArray keptInURL = QByteArrayLiteral("/");

} // namespace

ZorvFilePath::ZorvFilePath(const QString& text)
    : m_bytes(text.toUtf8())
{
}

ZorvFilePath ZorvFilePath::fromNative(QByteArray bytes)
{
    return ZorvFilePath(std::move(bytes));
}

ZorvFilePath ZorvFilePath::fromUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // QUrl keeps a percent-encoded byte that is not part of valid UTF-8 as "%XX" in its encoded form, so
    // decoding that form byte by byte gives the exact name (toLocalFile() would put U+FFFD in its place).
    return ZorvFilePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

ZorvFilePath ZorvFilePath::fromStoredText(const QString& text)
{
    if (text.startsWith(QLatin1StringView("file:")))
        return fromUrl(QUrl(text, QUrl::StrictMode));
    return ZorvFilePath(text);
}

ZorvFilePath ZorvFilePath::fromArgument(const QString& argument)
{
    return ZorvFilePath(ZorvCommandLine::encode(argument));
}

bool ZorvFilePath::isText() const
{
    return QUtf8StringView(m_bytes).isValidUtf8();
}

QString ZorvFilePath::displayText() const
{
    return QString::fromUtf8(m_bytes);
}

QString ZorvFilePath::displayName() const
{
    return QString::fromUtf8(fileName());
}

QUrl ZorvFilePath::toUrl() const
{
    if (isText())
        return QUrl::fromLocalFile(displayText());
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(m_bytes.toPercentEncoding(keptInURL)), QUrl::TolerantMode);
    return url;
}

QString ZorvFilePath::toStoredText() const
{
    return isText() ? displayText() : QString::fromLatin1(toUrl().toEncoded());
}

QByteArrayView ZorvFilePath::fileName() const
{
    return QByteArrayView(m_bytes).sliced(m_bytes.lastIndexOf('/') + 1);
}

ZorvFilePath ZorvFilePath::folder() const
{
    const qsizetype slash = m_bytes.lastIndexOf('/');
    if (slash < 0)
        return ZorvFilePath(QByteArrayLiteral("."));
    return ZorvFilePath(slash == 0 ? QByteArrayLiteral("/") : m_bytes.left(slash));
}

ZorvFilePath ZorvFilePath::child(QByteArrayView name) const
{
    QByteArray bytes = m_bytes;
    if (!bytes.endsWith('/'))
        bytes.append('/');
    return ZorvFilePath(bytes.append(name));
}

ZorvFilePath ZorvFilePath::withSuffix(QByteArrayView suffix) const
{
    const qsizetype nameStart = m_bytes.lastIndexOf('/') + 1;
    const qsizetype dot = m_bytes.lastIndexOf('.');
    const qsizetype end = dot > nameStart ? dot : m_bytes.size();
    return ZorvFilePath(m_bytes.left(end).append(suffix));
}

QString ZorvFilePath::suffix() const
{
    const QByteArrayView name = fileName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : QString::fromUtf8(name.sliced(dot + 1)).toLower();
}

ZorvFilePath ZorvFilePath::cleaned() const
{
    // Cleaning works on the percent-encoded form, which is ASCII and keeps '/' and '.' as they are.
    const QString encoded = QString::fromLatin1(m_bytes.toPercentEncoding(keptInURL));
    return ZorvFilePath(QByteArray::fromPercentEncoding(QDir::cleanPath(encoded).toLatin1()));
}

ZorvFilePath ZorvFilePath::absolute() const
{
    if (isAbsolute() || isEmpty())
        return *this;
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return *this;
    return fromNative(QByteArray(buffer)).child(QByteArrayView(m_bytes));
}
