/*
 * Supplies test files and repeatable content for them. A write error is reported through gtest
 * without stopping the test, so the path comes back even then.
 */
#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

QString writeFixtureFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write the fixture " << path.toStdString() << ": " << file.errorString().toStdString();
    return path;
}

QByteArray seededRandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The explicit seed makes the sequence repeatable; bounded(256) yields 0 to 255.
    QRandomGenerator generator(seed);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}
