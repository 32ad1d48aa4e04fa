#pragma once

#include "kit/text/ZorvLanguage.h"

#include <QString>

// "3 tracks · 2 playlists", "1 track · 1 playlist"; Turkish "3 parça · 2 çalma listesi".
QString libraryCountsText(qsizetype trackCount, qsizetype playlistCount,
                          ZorvLanguage language = ZorvLanguage::current());
