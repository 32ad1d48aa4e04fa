#include "cli/CommandLineTool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return CommandLineTool().run(application.arguments().mid(1), {out, err});
}
