/*
 * Starts the program through the launcher, whose result becomes the exit code.
 */
#include "app/startup/ZorvMusicLauncher.h"

int main(int argc, char* argv[])
{
    return ZorvMusicLauncher::run(argc, argv);
}
