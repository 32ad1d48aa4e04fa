/*
 * Exercises the lock that lets one holder at a time write a library folder, and the holder record
 * that tells a refused caller who has it. An attempt ends in one of three ways: a lock, the holder
 * that is in the way, or a failure text when the folder cannot be made. The lock lasts as long as
 * its lock object, so the first test keeps one attempt alive, tries again beside it, and then
 * resets it.
 */
#include "core/library/LibraryWriterLock.h"

#include "support/FileFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Holder = LibraryWriterLock::Holder;

Holder studio() { return Holder::thisProcess(QString::fromLatin1(Holder::studioProgram), QStringLiteral(":1.42")); }
Holder commandLine() { return Holder::thisProcess(QString::fromLatin1(Holder::cliProgram)); }

TEST(LibraryWriterLockTest, oneHolderAtATimeAndTheOthersAreToldWho)
{
    const QTemporaryDir folder;
    const QString library = folder.filePath(QStringLiteral("not yet made"));
    LibraryWriterLock::Attempt first = LibraryWriterLock::tryAcquire(library, studio());
    ASSERT_TRUE(first.lock) << first.failure.toStdString();
    EXPECT_TRUE(QFile::exists(LibraryWriterLock::lockFilePath(library))) << "the folder and the lock file are made";

    // flock locks belong to the open file, so a second opening in this process is refused like another process.
    const LibraryWriterLock::Attempt second = LibraryWriterLock::tryAcquire(library, commandLine());
    EXPECT_FALSE(second.lock);
    // The empty text sets a refusal apart from an error: the lock is merely taken.
    EXPECT_TRUE(second.failure.isEmpty());
    ASSERT_TRUE(second.heldBy);
    EXPECT_EQ(*second.heldBy, studio());
    EXPECT_TRUE(second.heldBy->isStudio());
    EXPECT_EQ(second.heldBy->description(), QStringLiteral("ZorvMusic (process %1)").arg(QCoreApplication::applicationPid()));

    Holder renamed = studio();
    renamed.busName = QStringLiteral(":1.99");
    // Changes the record while the lock stays held; the next refused caller must read the new bus
    // name.
    first.lock->rename(renamed);
    EXPECT_EQ(LibraryWriterLock::tryAcquire(library, commandLine()).heldBy, renamed);

    first.lock.reset();
    const LibraryWriterLock::Attempt third = LibraryWriterLock::tryAcquire(library, commandLine());
    ASSERT_TRUE(third.lock) << "released with its holder";
    EXPECT_EQ(third.lock->holder(), commandLine());
    // third still holds the lock, so now the studio is the one refused.
    EXPECT_EQ(LibraryWriterLock::tryAcquire(library, studio()).heldBy->description(),
              QStringLiteral("zorvmusic-cli (process %1)").arg(QCoreApplication::applicationPid()));
}

TEST(LibraryWriterLockTest, aFolderThatCannotBeMadeIsAFailureNotAHolder)
{
    const QTemporaryDir folder;
    // A plain file where a parent folder would have to be makes creation fail for root too, which
    // folder permissions would not.
    const QString blocker = writeFixtureFile(folder.filePath(QStringLiteral("a file")), "x");
    const LibraryWriterLock::Attempt attempt = LibraryWriterLock::tryAcquire(blocker + QStringLiteral("/library"), studio());
    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.heldBy);
    EXPECT_TRUE(attempt.failure.contains(QStringLiteral("cannot be made"))) << attempt.failure.toStdString();
}

TEST(LibraryWriterLockTest, holderNamesAreReadStrictly)
{
    const Holder named = studio();
    EXPECT_EQ(Holder::decode(named.encode()), named);
    EXPECT_EQ(Holder::decode(commandLine().encode())->busName, QString());
    // A record needs a non-empty program and a pid that is a number other than 0; the string "12"
    // does not pass for 12.
    for (const char* text : {"", "{}", "not json", R"({"program":"zorvmusic","pid":0})", R"({"program":"","pid":5})",
                             R"({"program":"zorvmusic","pid":"12"})"})
        EXPECT_FALSE(Holder::decode(text).has_value()) << text;
}

} // namespace
