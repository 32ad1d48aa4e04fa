/*
 * Supplies the raw values and badge texts of the signal path verdicts from a table indexed by the
 * enum value. One badge, upsampling, also depends on the sound server, so badgeLabel replaces its
 * table entry before handing both languages to zorvText.
 */
#include "core/devices/SignalPathMatchState.h"

#include "kit/enum/ZorvEnumCases.h"
#include "kit/text/ZorvText.h"

namespace {

struct BadgeTexts {
    const char* english;
    const char* turkish;
};

struct StateFacts {
    const char* rawValue;
    BadgeTexts badge;
};

// Rows must follow the order of Value, since lookups index by it without a check.
constexpr std::array<StateFacts, SignalPathMatchState::caseCount> facts = {{
    {"idle", {"Standby", "Hazır"}},
    {"bitPerfectMatch", {"Bit-Perfect Rate Match", "Bit-Perfect Örnekleme Eşleşmesi"}},
    {"dspActiveMatch", {"Rate Matched + 10-Band EQ", "Eşleşmiş Hız + 10-Bant EQ"}},
    {"upsampling", {}}, // depends on the sound server: below
    {"downsampling", {"DAC Downsampling", "DAC Aşağı Örnekleme"}},
    {"lossySource", {"Lossy Stream", "Kayıplı Akış"}},
}};

// Whole texts rather than a pattern, so that translation packs can find each by its English form.
constexpr BadgeTexts pulseAudioUpsampling = {"PulseAudio Upsampling", "PulseAudio Yukarı Örnekleme"};
constexpr BadgeTexts pipeWireUpsampling = {"PipeWire Upsampling", "PipeWire Yukarı Örnekleme"};

} // namespace

QString SignalPathMatchState::rawValue() const
{
    return QString::fromLatin1(facts[m_value].rawValue);
}

std::optional<SignalPathMatchState> SignalPathMatchState::fromRawValue(QStringView raw)
{
    return zorvEnumFromRawValue<SignalPathMatchState>(raw);
}

const std::array<SignalPathMatchState, SignalPathMatchState::caseCount>& SignalPathMatchState::allCases()
{
    return zorvEnumCases<SignalPathMatchState>();
}

QString SignalPathMatchState::badgeLabel(ZorvLanguage language, SoundServerKind soundServer) const
{
    BadgeTexts texts = facts[m_value].badge;
    // The table's texts for upsampling are null pointers, so this replacement must come before the
    // conversion below.
    if (m_value == upsampling)
        texts = soundServer == SoundServerKind::pipeWire ? pipeWireUpsampling : pulseAudioUpsampling;
    // UTF-8 is required here: Turkish letters such as "ı" and "ş" do not exist in Latin-1.
    return zorvText(QString::fromUtf8(texts.english), QString::fromUtf8(texts.turkish), {}, language);
}
