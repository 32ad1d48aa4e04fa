#pragma once

#include "kit/enum/ZorvEnumCases.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>

#include <optional>

// Reads the members of one suite document. Every accessor gives none for a missing or null member;
// a member of the wrong type or with an unknown value gives none too and marks the document as broken,
// so that the caller can reject it. Which members are required is the caller's decision.
class ZorvSuiteJsonReader {
public:
    // The top-level object of `bytes`, or none when they are not a JSON object.
    static std::optional<ZorvSuiteJsonReader> parse(const QByteArray& bytes);

    bool isBroken() const { return m_broken; }

    std::optional<QString> text(const char* key);
    std::optional<bool> boolean(const char* key);
    // Any finite number.
    std::optional<double> number(const char* key);
    // A whole number within the range of a signed 32-bit integer.
    std::optional<qint32> int32(const char* key);
    // ISO 8601 with whole seconds and a zone ("2025-03-01T18:04:05Z").
    std::optional<QDateTime> date(const char* key);
    // The canonical hyphenated form, either case.
    std::optional<QUuid> uuid(const char* key);

    // A case of one of the kit's enumeration classes, by its exact raw value.
    template <typename Enum>
    std::optional<Enum> rawValue(const char* key)
    {
        const std::optional<QString> raw = text(key);
        if (!raw)
            return std::nullopt;
        return check(zorvEnumFromRawValue<Enum>(*raw));
    }

private:
    explicit ZorvSuiteJsonReader(QJsonObject object) : m_object(std::move(object)) {}

    QJsonValue member(const char* key) const;
    // Marks the document broken when `value` is none.
    template <typename Value>
    std::optional<Value> check(std::optional<Value> value)
    {
        if (!value)
            m_broken = true;
        return value;
    }

    QJsonObject m_object;
    bool m_broken = false;
};
