/*
 * Settings are turned into an indented JSON object and back. Reading distinguishes a member that
 * is missing, which takes its default, from one of the wrong type, which rejects the whole file.
 * The equaliser is stricter: once its object is present, nothing in it may be missing. The reader
 * object remembers the first failure while the remaining members are still read, so its flag has
 * to be checked before any result is used.
 */
#include "core/library/ConfigFileCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>

namespace {

// A float written through a double would show its binary error (0.85 → 0.8500000238418579); going
// through the float's shortest text keeps the value the user chose.
double floatAsJsonNumber(float value)
{
    // The shortest text that reads back as the same float fits easily into 32 characters.
    char text[32];
    // to_chars writes no terminating null, so the returned end is what tells from_chars where to
    // stop.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double number = 0;
    std::from_chars(text, end, number);
    return number;
}

QJsonArray floatArray(const std::vector<float>& values)
{
    QJsonArray array;
    for (float value : values)
        array.append(floatAsJsonNumber(value));
    return array;
}

// All four members have to be written: decodeEqualiser() refuses an object that lacks one, and
// decode() then refuses the whole file.
QJsonObject encodeEqualiser(const EQConfiguration& eq)
{
    return QJsonObject{
        {QStringLiteral("isEnabled"), eq.isEnabled},
        {QStringLiteral("preset"), eq.preset.rawValue()},
        {QStringLiteral("bandsDB"), floatArray(eq.bandsDB)},
        {QStringLiteral("preampDB"), floatAsJsonNumber(eq.preampDB)},
    };
}

// Reads members of one JSON object; `failed` is set by the first member of a wrong type.
class LenientObject {
public:
    explicit LenientObject(QJsonObject object) : m_object(std::move(object)) {}

    // Once true it stays true, so it can be asked a single time after the last member has been
    // read.
    bool failed() const { return m_failed; }

    // The member, or nothing when it is missing or null.
    std::optional<QJsonValue> member(const QString& key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return value;
    }

    // The pattern of the typed readers: a missing member gives the fallback quietly, while one of
    // the wrong type gives it too but marks the object as failed.
    bool boolean(const QString& key, bool fallback)
    {
        const auto value = member(key);
        if (!value)
            return fallback;
        return value->isBool() ? value->toBool() : reject(fallback);
    }

    float number(const QString& key, float fallback)
    {
        const auto value = member(key);
        if (!value)
            return fallback;
        // Narrowing restores the float that was saved: 0.85 in the file becomes the float nearest
        // to 0.85, which is the one encode() started from.
        return value->isDouble() ? static_cast<float>(value->toDouble()) : reject(fallback);
    }

    // Having no text is a valid answer here, so only a member that is present and not a string
    // counts as a failure.
    std::optional<QString> text(const QString& key)
    {
        const auto value = member(key);
        if (!value)
            return std::nullopt;
        if (!value->isString())
            return reject(std::optional<QString>());
        return value->toString();
    }

    // Enum must offer a static fromRawValue() returning an optional. A string it does not know is
    // treated like a wrong type and not replaced quietly by the fallback.
    template <typename Enum>
    Enum enumeration(const QString& key, Enum fallback)
    {
        const auto value = member(key);
        if (!value)
            return fallback;
        const std::optional<Enum> parsed = value->isString() ? Enum::fromRawValue(value->toString()) : std::nullopt;
        return parsed ? *parsed : reject(fallback);
    }

    QStringList textList(const QString& key, const QStringList& fallback)
    {
        const auto value = member(key);
        if (!value)
            return fallback;
        if (!value->isArray())
            return reject(fallback);
        QStringList list;
        for (const QJsonValue& element : value->toArray()) {
            // One element of another type discards the whole list, so a partly read list is never
            // returned.
            if (!element.isString())
                return reject(fallback);
            list.append(element.toString());
        }
        return list;
    }

    // Takes no fallback, so a missing member fails here as well. An empty array is accepted and
    // gives an empty list.
    std::optional<std::vector<float>> numberList(const QString& key)
    {
        const auto value = member(key);
        if (!value || !value->isArray())
            return reject(std::optional<std::vector<float>>());
        std::vector<float> list;
        for (const QJsonValue& element : value->toArray()) {
            if (!element.isDouble())
                return reject(std::optional<std::vector<float>>());
            list.push_back(static_cast<float>(element.toDouble()));
        }
        return list;
    }

    // Returns its argument in the caller's own type, which is why callers without a fallback pass
    // an empty optional spelled out in full.
    template <typename T>
    T reject(T fallback)
    {
        m_failed = true;
        return fallback;
    }

private:
    QJsonObject m_object;
    bool m_failed = false;
};

// The equaliser must be complete: all four members, of the right types. Values are kept as stored.
std::optional<EQConfiguration> decodeEqualiser(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    LenientObject eq(value.toObject());
    // Presence is checked beforehand because the readers below would fill a gap with their
    // fallback without failing. A null counts as missing.
    for (const char* key : {"isEnabled", "preset", "bandsDB", "preampDB"}) {
        if (!eq.member(QString::fromLatin1(key)))
            return std::nullopt;
    }
    const bool isEnabled = eq.boolean(QStringLiteral("isEnabled"), false);
    const EQPreset preset = eq.enumeration<EQPreset>(QStringLiteral("preset"), EQPreset::flat);
    const std::optional<std::vector<float>> bands = eq.numberList(QStringLiteral("bandsDB"));
    const float preamp = eq.number(QStringLiteral("preampDB"), 0);
    // Has to come before `bands` is dereferenced: numberList() sets the flag whenever it returns
    // nothing, so past this point the list exists.
    if (eq.failed())
        return std::nullopt;
    return EQConfiguration::stored(isEnabled, preset, *bands, preamp);
}

} // namespace

QByteArray ConfigFileCodec::encode(const MusicAppConfig& config)
{
    QJsonObject object{
        {QStringLiteral("watchedFolders"), QJsonArray::fromStringList(config.watchedFolders)},
        {QStringLiteral("gaplessEnabled"), config.gaplessEnabled},
        {QStringLiteral("eqConfig"), encodeEqualiser(config.eqConfig)},
        {QStringLiteral("volume"), floatAsJsonNumber(config.volume)},
        {QStringLiteral("shuffleEnabled"), config.shuffleEnabled},
        {QStringLiteral("repeatMode"), config.repeatMode.rawValue()},
        {QStringLiteral("startInMenuBarOnly"), config.startInMenuBarOnly},
        {QStringLiteral("hideDockIcon"), config.hideDockIcon},
        {QStringLiteral("visualizerStyle"), config.visualizerStyle.rawValue()},
        {QStringLiteral("showMiniBarOnMinimize"), config.showMiniBarOnMinimize},
    };
    // Without a chosen device the key is left out, which decode() reads back as no device.
    if (config.preferredOutputDeviceUID)
        object.insert(QStringLiteral("preferredOutputDeviceUID"), *config.preferredOutputDeviceUID);
    // QJsonObject keeps its keys sorted, so the document comes out with sorted keys.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<MusicAppConfig> ConfigFileCodec::decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;

    // Supplies the value for each member the file lacks, so a file holding just {} decodes to the
    // default settings.
    const MusicAppConfig defaults;
    LenientObject object(document.object());
    EQConfiguration eqConfig = defaults.eqConfig;
    // A missing or null equaliser keeps the default, but one that is present and incomplete
    // rejects the file.
    if (const auto eqValue = object.member(QStringLiteral("eqConfig"))) {
        const std::optional<EQConfiguration> decoded = decodeEqualiser(*eqValue);
        if (!decoded)
            return std::nullopt;
        eqConfig = *decoded;
    }
    // The arguments are matched by position, so their order must follow the constructor's. The
    // order in which they are evaluated does not matter, because the readers only ever set the
    // failure flag and never clear it.
    MusicAppConfig config(object.textList(QStringLiteral("watchedFolders"), defaults.watchedFolders),
                          object.boolean(QStringLiteral("gaplessEnabled"), defaults.gaplessEnabled), eqConfig,
                          object.number(QStringLiteral("volume"), defaults.volume),
                          object.boolean(QStringLiteral("shuffleEnabled"), defaults.shuffleEnabled),
                          object.enumeration<RepeatMode>(QStringLiteral("repeatMode"), defaults.repeatMode),
                          object.boolean(QStringLiteral("startInMenuBarOnly"), defaults.startInMenuBarOnly),
                          object.boolean(QStringLiteral("hideDockIcon"), defaults.hideDockIcon),
                          object.text(QStringLiteral("preferredOutputDeviceUID")),
                          object.enumeration<SpectrumVisualizerStyle>(QStringLiteral("visualizerStyle"),
                                                                      defaults.visualizerStyle),
                          object.boolean(QStringLiteral("showMiniBarOnMinimize"), defaults.showMiniBarOnMinimize));
    // Asked only after every member has been read. With "volume": "loud" the configuration above
    // is built with the default volume and then discarded here.
    if (object.failed())
        return std::nullopt;
    return config;
}
