#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Command-line arguments as text that still knows their bytes. An argument that is not valid UTF-8 (a
// file name in Latin-1, say) keeps each byte UTF-8 cannot read as a lone surrogate U+DC80…U+DCFF, which
// valid UTF-8 never yields, so ZorvFilePath::fromArgument gets the exact bytes back; Qt's own decoding
// would have put U+FFFD there and lost the name. Stateless; any thread.
class ZorvCommandLine {
public:
    // argv[1…] decoded that way.
    static QStringList arguments(int argc, const char* const* argv);

    static QString decode(QByteArrayView argument);
    // The bytes of an argument decode() made; any other text becomes UTF-8.
    static QByteArray encode(const QString& argument);
};
