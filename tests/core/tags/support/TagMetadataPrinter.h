#pragma once

#include "core/tags/AudioTagMetadata.h"
#include "core/tags/FilenameTagSuggestion.h"

#include <ostream>

// Readable tag records in failure messages.
void PrintTo(const AudioTagMetadata& metadata, std::ostream* out);
void PrintTo(const FilenameTagSuggestion& suggestion, std::ostream* out);
