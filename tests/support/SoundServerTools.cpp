/*
 * Changes the sound server through pactl and undoes each change in a destructor. Failures are
 * reported through gtest and the output is still returned, so a setup that failed can leave an
 * empty name or module number behind.
 */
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

// The old default is read in the initializer, before the body replaces it.
DefaultSinkSwitch::DefaultSinkSwitch(const QString& sink) : m_previous(pactl({ QStringLiteral("get-default-sink") }))
{
    pactl({ QStringLiteral("set-default-sink"), sink });
}

DefaultSinkSwitch::~DefaultSinkSwitch()
{
    pactl({ QStringLiteral("set-default-sink"), m_previous });
}

// load-module prints the new module's index, which the destructor needs to unload it.
LoadedNullSink::LoadedNullSink(const QString& name, const QString& properties)
    : m_module(pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name,
                      QStringLiteral("rate=48000"), QStringLiteral("channels=2"), QStringLiteral("norewinds=1"),
                      QStringLiteral("sink_properties=\"%1\"").arg(properties)}))
{
}

LoadedNullSink::~LoadedNullSink()
{
    pactl({QStringLiteral("unload-module"), m_module});
}
