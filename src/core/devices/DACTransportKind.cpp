/*
 * Looks up the texts of a transport kind in one constant table, using the enum value as the row
 * index. The conversions from raw values and the list of cases are left to the shared enum
 * helpers.
 */
#include "core/devices/DACTransportKind.h"

#include "kit/enum/ZorvEnumCases.h"

namespace {

struct TransportFacts {
    const char* rawValue;
    const char* label;
    const char* symbolName;
};

// Rows must stay in the order of Value: usb is 1 and reads the second row. A missing row would
// still compile and leave null texts. Changing a rawValue breaks values already stored.
constexpr std::array<TransportFacts, DACTransportKind::caseCount> facts = {{
    {"builtIn", "Built-in", "laptopcomputer"},
    {"usb", "USB DAC", "cable.connector"},
    {"bluetooth", "Bluetooth", "headphones"},
    {"airPlay", "AirPlay", "airplayaudio"},
    {"thunderbolt", "Thunderbolt", "bolt.horizontal.fill"},
    {"hdmi", "HDMI / DisplayPort", "display"},
    {"virtual", "Virtual", "waveform.circle"},
    {"aggregate", "Aggregate", "square.stack.3d.up"},
    {"other", "External", "hifispeaker.fill"},
}};

} // namespace

QString DACTransportKind::rawValue() const
{
    return QString::fromLatin1(facts[m_value].rawValue);
}

std::optional<DACTransportKind> DACTransportKind::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<DACTransportKind>(raw);
}

const std::array<DACTransportKind, DACTransportKind::caseCount>& DACTransportKind::allCases()
{
    return zorvEnumCases<DACTransportKind>();
}

QString DACTransportKind::label() const
{
    return QString::fromLatin1(facts[m_value].label);
}

QString DACTransportKind::symbolName() const
{
    return QString::fromLatin1(facts[m_value].symbolName);
}
