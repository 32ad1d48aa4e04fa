#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path`, creating its folders, and returns the path; a failure fails the test.
QString writeFixtureFile(const QString& path, const QByteArray& bytes);

// `size` bytes that look random but are the same for the same seed.
QByteArray seededRandomBytes(qsizetype size, quint32 seed);
