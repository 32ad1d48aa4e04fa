#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Optional members of leniently read records: an absent or null member leaves the target as it is (its
// default), a member of another type makes the reader return false so the caller can reject the record.
class ZorvJsonMembers {
public:
    static std::optional<QStringList> textList(const QJsonValue& value)
    {
        if (!value.isArray())
            return std::nullopt;
        QStringList list;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString())
                return std::nullopt;
            list.append(item.toString());
        }
        return list;
    }

    static std::optional<QMap<QString, QString>> textMap(const QJsonValue& value)
    {
        if (!value.isObject())
            return std::nullopt;
        QMap<QString, QString> map;
        const QJsonObject object = value.toObject();
        for (auto entry = object.begin(); entry != object.end(); ++entry) {
            if (!entry.value().isString())
                return std::nullopt;
            map.insert(entry.key(), entry.value().toString());
        }
        return map;
    }

    static bool readText(const QJsonObject& object, const char* name, QString& target)
    {
        return read(object, name, target, [](const QJsonValue& value) {
            return value.isString() ? std::optional(value.toString()) : std::nullopt;
        });
    }

    static bool readBool(const QJsonObject& object, const char* name, bool& target)
    {
        return read(object, name, target,
                    [](const QJsonValue& value) { return value.isBool() ? std::optional(value.toBool()) : std::nullopt; });
    }

    static bool readTextList(const QJsonObject& object, const char* name, QStringList& target)
    {
        return read(object, name, target, textList);
    }

    static bool readTextMap(const QJsonObject& object, const char* name, QMap<QString, QString>& target)
    {
        return read(object, name, target, textMap);
    }

    // `convert` turns a present value into the target type, or none for a value of the wrong type.
    template <typename Target, typename Convert>
    static bool read(const QJsonObject& object, const char* name, Target& target, Convert convert)
    {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined() || value.isNull())
            return true;
        std::optional<Target> converted = convert(value);
        if (!converted)
            return false;
        target = std::move(*converted);
        return true;
    }
};
