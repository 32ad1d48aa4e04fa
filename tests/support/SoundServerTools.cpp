#include "support/SoundServerTools.h"

#include "support/ExternalTool.h"

#include <gtest/gtest.h>

QString pactl(const QStringList& arguments)
{
    const ExternalToolRun run = runExternalTool(QStringLiteral("pactl"), arguments);
    if (run.exitCode != 0)
        ADD_FAILURE() << "pactl " << arguments.join(QLatin1Char(' ')).toStdString() << " failed: "
                      << run.err.toStdString();
    return run.out.trimmed();
}

DefaultSinkSwitch::DefaultSinkSwitch(const QString& sink) : m_previous(pactl({ QStringLiteral("get-default-sink") }))
{
    pactl({ QStringLiteral("set-default-sink"), sink });
}

DefaultSinkSwitch::~DefaultSinkSwitch()
{
    pactl({ QStringLiteral("set-default-sink"), m_previous });
}
