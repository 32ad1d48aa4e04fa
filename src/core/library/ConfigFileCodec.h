#pragma once

#include "core/config/MusicAppConfig.h"

#include <QByteArray>

#include <optional>

// The configuration file's JSON form: pretty-printed with sorted keys. Reading is lenient: a missing key
// (or null) takes its default, but a present key of the wrong type, an unknown enumeration value or an
// incomplete equaliser makes the whole document unreadable. Stateless; callable from any thread.
class ConfigFileCodec {
public:
    static QByteArray encode(const MusicAppConfig& config);
    // std::nullopt when the document cannot be read as a configuration.
    static std::optional<MusicAppConfig> decode(const QByteArray& json);
};
