#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// The shell completions of zorvmusic-cli that the package installs, asked in the shells themselves: what
// Tab at the end of a command line offers. The shells find `zorvmusic-cli` (which the completions run
// for device ids) among the programs of this build, talking to whatever sound server the environment
// names.
namespace ShellCompletion {

inline const QString packagingFolder = QStringLiteral(ZORV_PACKAGING_DIR);

inline QStringList runShell(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(ZORV_CLI_PATH)).absolutePath() + u':'
                                                   + environment.value(QStringLiteral("PATH")));
    shell.setProcessEnvironment(environment);
    shell.start(program, arguments);
    EXPECT_TRUE(shell.waitForFinished(30'000)) << program.toStdString();
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

struct Shell {
    const char* name;
    std::function<QStringList(const QString& line, const QString& folder)> complete;
};

inline const QList<Shell>& shells()
{
    static const QList<Shell> all = {
        {"bash",
         [](const QString& line, const QString& folder) {
             return runShell(QStringLiteral(ZORV_CLI_FIXTURES "/complete-with-bash.sh"),
                             {packagingFolder + QStringLiteral("/completions/zorvmusic-cli.bash"), line}, folder);
         }},
        {"fish",
         [](const QString& line, const QString& folder) {
             QString quoted = line;
             quoted.replace(u'\'', QStringLiteral("\\'"));
             QStringList offered;
             for (const QString& offer :
                  runShell(QStringLiteral("fish"),
                           {QStringLiteral("--no-config"), QStringLiteral("-c"),
                            QStringLiteral("source %1/completions/zorvmusic-cli.fish; complete -C '%2'").arg(packagingFolder, quoted)},
                           folder))
                 offered.append(offer.section(u'\t', 0, 0)); // the description follows a tab
             return offered;
         }},
    };
    return all;
}

} // namespace ShellCompletion
