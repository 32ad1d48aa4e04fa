#pragma once

#include "kit/version/ZorvReleaseLogRecord.h"

// The release record shown for ZorvMusic when its build ships no release log: the first release.
ZorvReleaseLogRecord zorvMusicFallbackRelease();
