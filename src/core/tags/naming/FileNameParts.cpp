/*
 * Splits paths purely as text, without asking the file system.
 */
#include "core/tags/naming/FileNameParts.h"

namespace {

// Gives -1 for "name." as well, since nothing follows its dot.
qsizetype extensionDot(const QString& component)
{
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot > 0 && dot + 1 < component.size() ? dot : -1;
}

} // namespace

QString FileNameParts::lastComponent(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the whole text is kept; a path ending in a slash
    // gives an empty component.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString FileNameParts::baseName(const QString& path)
{
    const QString component = lastComponent(path);
    const qsizetype dot = extensionDot(component);
    return dot < 0 ? component : component.left(dot);
}

QString FileNameParts::extension(const QString& path)
{
    const QString component = lastComponent(path);
    const qsizetype dot = extensionDot(component);
    return dot < 0 ? QString() : component.mid(dot + 1);
}
