/*
 * Decodes the bytes of a pack file in either of its two forms, a structured pack or a flat object
 * of texts. Both start with parseObject, and failure is reported as an empty optional, not as an
 * exception.
 */
#include "kit/text/ZorvLocalizationPack.h"

#include "kit/json/ZorvJsonMembers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<QJsonObject> parseObject(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Valid JSON with an array at the top is refused as well, since both forms need an object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

std::optional<ZorvLocalizationPack> ZorvLocalizationPack::decode(const QByteArray& json)
{
    const std::optional<QJsonObject> object = parseObject(json);
    if (!object)
        return std::nullopt;
    ZorvLocalizationPack pack;
    // The chain stops at the first unreadable member. The pack may then be half filled, so it is
    // dropped as a whole.
    const bool readable = ZorvJsonMembers::readText(*object, "code", pack.code)
        && ZorvJsonMembers::readText(*object, "nativeName", pack.nativeName)
        && ZorvJsonMembers::readText(*object, "englishName", pack.englishName)
        && ZorvJsonMembers::readBool(*object, "isRTL", pack.isRTL)
        && ZorvJsonMembers::readTextMap(*object, "strings", pack.strings)
        && ZorvJsonMembers::readTextMap(*object, "templates", pack.templates);
    if (!readable)
        return std::nullopt;
    return pack;
}

std::optional<QMap<QString, QString>> ZorvLocalizationPack::decodeFlatStrings(const QByteArray& json)
{
    const std::optional<QJsonObject> object = parseObject(json);
    if (!object)
        return std::nullopt;
    return ZorvJsonMembers::textMap(*object);
}
