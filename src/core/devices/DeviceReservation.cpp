/*
 * Claims a sound card by owning a well-known name on the bus and exporting an object that answers
 * for it. acquire() exports the object, requests the name and, if another program has it, asks
 * that program to let go before requesting again. RequestRelease is the same conversation from the
 * other side, where this object is the one asked. m_held is true only while both name and object
 * are registered, and release() undoes the two together.
 */
#include "core/devices/DeviceReservation.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QRegularExpression>

#include <alsa/asoundlib.h>

namespace {

constexpr const char* servicePrefix = "org.freedesktop.ReserveDevice1.";
constexpr const char* pathPrefix = "/org/freedesktop/ReserveDevice1/";
constexpr const char* interfaceName = "org.freedesktop.ReserveDevice1";
constexpr const char* applicationNameText = "ZorvMusic";
// Flags of org.freedesktop.DBus.RequestName.
constexpr unsigned allowReplacement = 0x1;
constexpr unsigned replaceExisting = 0x2;
// Without this flag the bus would queue us behind the owner, and the name could become ours later,
// after acquire() had already reported failure.
constexpr unsigned doNotQueue = 0x4;
// This and the next value are replies of RequestName, not flags.
constexpr unsigned primaryOwner = 1;
constexpr unsigned alreadyOwner = 4;

// RequestName through the bus daemon itself, since QDBusConnection::registerService cannot pass flags.
std::optional<unsigned> requestName(QDBusConnection& bus, const QString& name, unsigned flags, QString* error)
{
    // The returned value is the bus's reply code, which may still mean that the name was not
    // obtained; none means that the call itself failed, and only then is *error written.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // The flags must stay unsigned: Qt marshals the argument by its C++ type, and RequestName
    // expects an unsigned 32-bit integer.
    call << name << flags;
    const QDBusReply<unsigned> reply = bus.call(call);
    if (!reply.isValid()) {
        *error = reply.error().message();
        return std::nullopt;
    }
    return reply.value();
}

} // namespace

QString DeviceReservation::deviceNameForCard(int card)
{
    return QStringLiteral("Audio%1").arg(card);
}

std::optional<int> DeviceReservation::cardOfPcm(const QString& pcmName)
{
    // Both patterns are anchored, so "plughw:1,0" gives card 1 while "plug:hw:1,0" matches
    // neither.
    static const QRegularExpression byIndex(QStringLiteral(R"(^(?:plug)?hw:(\d+)(?:,\d+(?:,\d+)?)?$)"));
    static const QRegularExpression byId(QStringLiteral(R"(^(?:plug)?hw:CARD=([^,]+)(?:,DEV=\d+)?$)"));
    if (const QRegularExpressionMatch match = byIndex.match(pcmName); match.hasMatch())
        return match.captured(1).toInt();
    if (const QRegularExpressionMatch match = byId.match(pcmName); match.hasMatch()) {
        // A negative result is ALSA's error code for an id no present card has, and ends as none.
        const int card = snd_card_get_index(match.captured(1).toUtf8().constData());
        if (card >= 0)
            return card;
    }
    return std::nullopt;
}

DeviceReservation::DeviceReservation(QDBusConnection bus, QString deviceName, QString applicationDeviceName,
                                     int priority)
    : m_bus(std::move(bus))
    , m_deviceName(std::move(deviceName))
    , m_applicationDeviceName(std::move(applicationDeviceName))
    , m_priority(priority)
{
}

// The bus connection can outlive this object, so the name and the exported object have to be
// withdrawn here.
DeviceReservation::~DeviceReservation()
{
    release();
}

QString DeviceReservation::serviceName() const
{
    return QString::fromLatin1(servicePrefix) + m_deviceName;
}

QString DeviceReservation::objectPath() const
{
    return QString::fromLatin1(pathPrefix) + m_deviceName;
}

QString DeviceReservation::applicationName() const
{
    return QString::fromLatin1(applicationNameText);
}

bool DeviceReservation::acquire(QString* failure)
{
    QString ignored;
    QString& reason = failure ? *failure : ignored;
    reason.clear();
    if (m_held)
        return true;
    if (!m_bus.isConnected()) {
        reason = QStringLiteral("There is no session bus to reserve the device %1 on.").arg(m_deviceName);
        return false;
    }
    // The object answers for us as soon as the name is ours.
    if (!m_bus.registerObject(objectPath(), this,
                              QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllProperties)) {
        reason = QStringLiteral("The device %1 is already reserved by this program.").arg(m_deviceName);
        return false;
    }
    // Failures after the export must leave through here: release() does nothing while m_held is
    // false, so the object would stay registered and the next acquire() would stop at the
    // registration above.
    const auto fail = [&](const QString& text) {
        m_bus.unregisterObject(objectPath());
        reason = text;
        return false;
    };
    QString error;
    // Requested without replaceExisting at first, so that a holder which permits replacement is
    // still asked before it loses the card.
    std::optional<unsigned> result = requestName(m_bus, serviceName(), doNotQueue | allowReplacement, &error);
    if (!result)
        return fail(QStringLiteral("The device %1 could not be reserved: %2.").arg(m_deviceName, error));
    if (*result != primaryOwner && *result != alreadyOwner) {
        QDBusMessage ask = QDBusMessage::createMethodCall(serviceName(), objectPath(), QString::fromLatin1(interfaceName),
                                                          QStringLiteral("RequestRelease"));
        ask << m_priority;
        const QDBusReply<bool> released = m_bus.call(ask);
        if (!released.isValid()) {
            return fail(QStringLiteral("The program holding the device %1 did not answer: %2.")
                            .arg(m_deviceName, released.error().message()));
        }
        if (!released.value())
            return fail(QStringLiteral("The program holding the device %1 refused to release it.").arg(m_deviceName));
        // A holder may agree and still own the name; replaceExisting then takes it over, provided
        // the holder allowed replacement.
        result = requestName(m_bus, serviceName(), doNotQueue | allowReplacement | replaceExisting, &error);
        if (!result || (*result != primaryOwner && *result != alreadyOwner)) {
            return fail(QStringLiteral("The device %1 was released but could not be reserved: %2.")
                            .arg(m_deviceName, result ? QStringLiteral("the bus gave it to another program") : error));
        }
    }
    m_held = true;
    return true;
}

// The name goes first, so that the object can still answer for as long as the name is ours.
void DeviceReservation::release()
{
    if (!m_held)
        return;
    m_bus.unregisterService(serviceName());
    m_bus.unregisterObject(objectPath());
    m_held = false;
}

// The handler runs last, once the other conditions hold, because agreeing stops playback. With our
// priority at 10, a request at 10 is refused and one at 11 reaches the handler.
bool DeviceReservation::RequestRelease(int priority)
{
    if (!m_held || priority <= m_priority || !m_releaseHandler || !m_releaseHandler())
        return false;
    // The name is given back before the reply is sent, so the asker can request it as soon as it
    // reads true.
    release();
    return true;
}
