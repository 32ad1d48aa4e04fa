/*
 * Describes the running build from version macros fixed at compile time.
 */
#include "kit/version/ZorvAppBundle.h"

ZorvAppBundle ZorvAppBundle::main()
{
    return {QStringLiteral(ZORV_VERSION), QStringLiteral(ZORV_BUILD_NUMBER), QStringLiteral(":/zorvmusic")};
}
