/*
 * Parses a JSON object and hands out its members as typed values. Each accessor first separates an
 * absent member from a present one, and sends the present one through check, which sets the broken
 * flag for good. Callers therefore read all the members they need first and ask isBroken
 * afterwards.
 */
#include "kit/suite/ZorvSuiteJsonReader.h"

#include "kit/format/ZorvInternetDate.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

constexpr qsizetype canonicalUuidLength = 36;

} // namespace

std::optional<ZorvSuiteJsonReader> ZorvSuiteJsonReader::parse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Empty input is a parse error, and valid JSON such as "[]" is turned down for not being an
    // object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return ZorvSuiteJsonReader(document.object());
}

QJsonValue ZorvSuiteJsonReader::member(const char* key) const
{
    return m_object.value(QLatin1String(key));
}

std::optional<QString> ZorvSuiteJsonReader::text(const char* key)
{
    const QJsonValue value = member(key);
    // A missing key reads as undefined. Both cases return before check, so an absent member leaves
    // the document unbroken.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return check(value.isString() ? std::optional(value.toString()) : std::nullopt);
}

std::optional<bool> ZorvSuiteJsonReader::boolean(const char* key)
{
    const QJsonValue value = member(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return check(value.isBool() ? std::optional(value.toBool()) : std::nullopt);
}

std::optional<double> ZorvSuiteJsonReader::number(const char* key)
{
    const QJsonValue value = member(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return check(value.isDouble() && std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt);
}

std::optional<qint32> ZorvSuiteJsonReader::int32(const char* key)
{
    const QJsonValue value = member(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble();
    const bool whole = value.isDouble() && std::trunc(number) == number
        && number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max();
    return check(whole ? std::optional(static_cast<qint32>(number)) : std::nullopt);
}

std::optional<QDateTime> ZorvSuiteJsonReader::date(const char* key)
{
    const std::optional<QString> raw = text(key);
    // text has already marked the document if the member had the wrong type, so none is passed on
    // as it is.
    if (!raw)
        return std::nullopt;
    // Kept in a variable because the view given to the parser points into these bytes.
    const QByteArray utf8 = raw->toUtf8();
    return check(ZorvInternetDate::parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

std::optional<QUuid> ZorvSuiteJsonReader::uuid(const char* key)
{
    const std::optional<QString> raw = text(key);
    if (!raw)
        return std::nullopt;
    // QUuid also takes braces and gives the nil UUID for garbage: only the 36-character form is a UUID here.
    const QUuid id = QUuid::fromString(*raw);
    // A null result means either garbage or a genuine nil UUID, and comparing the text with the
    // nil form tells them apart. The length test turns away the braced form, which has 38
    // characters.
    const bool valid = raw->size() == canonicalUuidLength && (!id.isNull() || *raw == QUuid().toString(QUuid::WithoutBraces));
    return check(valid ? std::optional(id) : std::nullopt);
}
