/*
 * Tracks which output the sound goes to and describes the path to it, as an evaluation, a short
 * text and a card. Listings, switches and rate changes run as worker jobs, and their results come
 * back through setDevices, which finds the active device and evaluates the path again. The setters
 * signal only real differences, and the connections made in the constructor turn those signals
 * into a new card. Nothing here listens to the player: playbackChanged has to be called for a new
 * track, volume or direct output to show. The bit-perfect check runs apart from this and keeps its
 * own state and text.
 */
#include "app/controller/StudioOutput.h"

#include "app/controller/StudioLanguage.h"
#include "app/controller/StudioSettings.h"
#include "app/controller/StudioToasts.h"
#include "core/audio/output/AudioSampleFormat.h"
#include "core/audio/output/alsa/AlsaFormatChoice.h"
#include "core/devices/AudioDACInspectorService.h"
#include "kit/log/ZorvAppLogger.h"

#include <cstring>
#include <utility>

namespace {

// The first device marked as default, else the first in the list, else none for an empty list. Two
// unmarked devices A and B give A.
std::optional<AudioDACDevice> activeDeviceOf(const std::vector<AudioDACDevice>& devices)
{
    for (const AudioDACDevice& device : devices)
        if (device.isDefaultOutput)
            return device;
    if (!devices.empty())
        return devices.front();
    return std::nullopt;
}

} // namespace

// The path starts as an evaluation without a track, on the fallback output, with the equaliser off
// and the volume at 1, so that the text and the card have something to show before the first
// listing arrives. m_signalPathText is made from m_signalPath, so the class must declare the path
// before the text.
StudioOutput::StudioOutput(AudioDACInspectorService& inspector, StudioSettings& settings, StudioLanguage& language,
                           StudioToasts& toasts, Playback playback, QObject* parent)
    : QObject(parent)
    , m_inspector(inspector)
    , m_settings(settings)
    , m_language(language)
    , m_toasts(toasts)
    , m_playback(std::move(playback))
    , m_signalPath(SignalPathEvaluation::evaluate(std::nullopt,
                                                  QString::fromLatin1(AudioDACInspectorService::fallbackOutputName),
                                                  AudioDACInspectorService::fallbackOutputRateHz,
                                                  AudioDACInspectorService::fallbackOutputBitDepth, false, 1))
    , m_signalPathText(m_signalPath.pillText(language.current()))
    , m_workers(QStringLiteral("com.zorvantis.zorvmusic.studio.outputWorkers"))
{
    // When both the devices and the active one change, the first signal comes while m_activeDevice
    // is still the old one; the second sets the list again with the new one.
    const auto showDevices = [this] { m_deviceList.setDevices(m_devices, m_activeDevice); };
    connect(this, &StudioOutput::outputDevicesChanged, this, showDevices);
    connect(this, &StudioOutput::activeDeviceChanged, this, showDevices);

    // The braced list has a single element type, so a signal added here must have the same
    // signature as the others.
    for (const auto changed : {&StudioOutput::activeDeviceChanged, &StudioOutput::signalPathChanged,
                               &StudioOutput::soundServerChanged})
        connect(this, changed, this, &StudioOutput::updateCard);
    // An equaliser change first builds the card with the old path. refreshSignalPath is connected
    // after this, and if the path differs its signal builds the card a second time.
    for (const auto changed : {&StudioSettings::eqConfigChanged, &StudioSettings::gaplessEnabledChanged})
        connect(&m_settings, changed, this, &StudioOutput::updateCard);
    // Whether the equaliser is on is a stage of the path.
    connect(&m_settings, &StudioSettings::eqConfigChanged, this, &StudioOutput::refreshSignalPath);
    // The lists, the card and the path text hold words already put in a language, so they are made
    // again. verificationText is put together at each call and needs only the signal.
    connect(&m_language, &StudioLanguage::changed, this, [this] {
        m_directOutputList.setDevices(m_directOutputList.devices(), m_language.current());
        updateCard();
        updateSignalPathText();
        Q_EMIT verificationChanged();
    });
    // None of the signals above has fired yet, so the first card is made by hand; the listing
    // comes later.
    updateCard();
    refreshDevices();
}

void StudioOutput::refreshDevices()
{
    struct Listing {
        std::vector<AudioDACDevice> devices;
        SoundServerKind soundServer = SoundServerKind::pulseAudio;
        std::vector<AlsaPlaybackDevice> directOutputs;
    };
    // Of two refreshes in quick succession only the second is applied, whichever finishes first.
    const quint64 generation = ++m_listingGeneration;
    // The job gets the inspector itself rather than this object, so the inspector has to live as
    // long as the jobs that use it.
    const AudioDACInspectorService* inspector = &m_inspector;
    m_workers.run<Listing>(
        this,
        [inspector] {
            return Listing {inspector->listOutputDevices(), inspector->soundServer(), inspector->directOutputDevices()};
        },
        [this, generation](Listing listing) {
            if (generation != m_listingGeneration)
                return;
            setSoundServer(listing.soundServer);
            setDevices(std::move(listing.devices));
            // An unchanged list is left alone, so a refresh that finds nothing new does not
            // disturb the rows or send a signal.
            if (listing.directOutputs != m_directOutputList.devices()) {
                m_directOutputList.setDevices(listing.directOutputs, m_language.current());
                Q_EMIT directOutputDevicesChanged();
            }
        });
}

// Makes `device` the system's default output on a worker, and stores it as the preferred one only
// once the switch has worked. The direct output is given up before the switch is tried, so it
// stays given up when the switch fails.
void StudioOutput::select(const AudioDACDevice& device)
{
    // The sound server's device is what plays from now on, not a direct output.
    m_settings.setDirectOutputUID({});
    struct Switch {
        bool ok = false;
        std::vector<AudioDACDevice> listing;
    };
    const AudioDACInspectorService* inspector = &m_inspector;
    m_workers.run<Switch>(
        this,
        [inspector, id = device.id] {
            Switch result;
            result.ok = inspector->setDefaultOutputDevice(id);
            // After a refusal the callback returns before it would use a listing, so none is
            // taken.
            if (result.ok)
                result.listing = inspector->listOutputDevices();
            return result;
        },
        [this, device](Switch result) {
            if (!result.ok) {
                m_toasts.show(m_language.t(QStringLiteral("Could not switch system audio output."),
                                           QStringLiteral("Sistem ses çıkışı değiştirilemedi.")),
                              true);
                return;
            }
            m_settings.change([&](MusicAppConfig& config) { config.preferredOutputDeviceUID = device.uid; },
                              StudioSettings::Save::now);
            // The new listing carries the moved default mark, which is how setDevices finds the
            // active device.
            setDevices(std::move(result.listing));
            // `device` is the copy taken before the switch, so the message gives the rate it was
            // listed with then.
            const QString rate = device.formattedNominalRate();
            m_toasts.show(m_language.t(QStringLiteral("Output switched to %1 (%2)"), QStringLiteral("Çıkış değiştirildi: %1 (%2)"))
                              .arg(device.name, rate));
        });
}

void StudioOutput::selectDevice(int row)
{
    // The device is a local copy, and select copies it again into its jobs, so it need not outlive
    // this call.
    if (const std::optional<AudioDACDevice> device = m_deviceList.device(row))
        select(*device);
}

// Writes the setting alone. m_direct and the selected row follow when playbackChanged reads what
// the player reports.
void StudioOutput::selectDirectOutput(int row)
{
    const std::vector<AlsaPlaybackDevice>& devices = m_directOutputList.devices();
    // The negative test has to come before the cast to an unsigned index, where -1 would become a
    // huge number.
    if (row < 0 || row >= static_cast<int>(devices.size()))
        return;
    m_settings.setDirectOutputUID(devices[static_cast<std::size_t>(row)].uid());
}

void StudioOutput::selectSoundServer()
{
    // An empty uid means no direct output.
    m_settings.setDirectOutputUID({});
}

// The listed device behind the direct output. Null without a direct output, and also when its uid
// is not in the listing, for example before the first listing has arrived. The pointer leads into
// the list's own devices, so use it at once and do not keep it across a setDevices on that list.
const AlsaPlaybackDevice* StudioOutput::directDevice() const
{
    if (!m_direct)
        return nullptr;
    for (const AlsaPlaybackDevice& device : m_directOutputList.devices())
        if (device.uid() == m_direct->uid)
            return &device;
    return nullptr;
}

// Starts a check of the current track with the output, volume and equaliser in use now, so that
// the verdict is about the present setup. The answer comes later, through finishVerification.
void StudioOutput::verifyBitPerfect()
{
    const std::optional<AudioTrack>& track = m_playback.currentTrack();
    if (!track) {
        m_toasts.show(m_language.t(QStringLiteral("Choose a track first: the check plays a stretch of it."),
                                   QStringLiteral("Önce bir parça seçin: denetim onun bir bölümünü çalar.")),
                      true);
        return;
    }
    SignalPathCheck::Request request;
    request.file = ZorvFilePath::fromUrl(track->url);
    // The sink the player plays to is the server's default, which the verifier takes when none is named.
    request.device = m_direct ? m_direct->uid : QString();
    request.setup.volume = m_playback.volume();
    // An equaliser that is off is left out of the request, whatever its bands are set to.
    if (m_settings.config().eqConfig.isEnabled)
        request.setup.equaliser = m_settings.config().eqConfig;
    const bool started = m_check.start(std::move(request), [this](SignalPathCheck::Outcome outcome) {
        finishVerification(std::move(outcome));
    });
    if (!started) {
        m_toasts.show(m_language.t(QStringLiteral("A check is already running."), QStringLiteral("Bir denetim zaten sürüyor.")));
        return;
    }
    // Lets readers fetch verificationText again, which now tells of the running check. The earlier
    // verdict stays stored until finishVerification replaces it.
    Q_EMIT verificationChanged();
}

void StudioOutput::finishVerification(SignalPathCheck::Outcome outcome)
{
    ZorvAppLogger& log = ZorvAppLogger::shared(QStringLiteral("ZorvMusic"));
    m_verification = std::move(outcome.verification);
    m_verificationFailure = std::move(outcome.failure);
    // A path that alters the samples is a verdict, not a failure. Only a check that brought no
    // verification at all ends as "failed".
    if (!m_verification) {
        m_verificationState = QStringLiteral("failed");
        log.warn(QStringLiteral("The signal path could not be verified: %1").arg(m_verificationFailure), QStringLiteral("audio"));
    } else {
        const SignalPathVerification& verdict = *m_verification;
        m_verificationState = verdict.bitPerfect ? QStringLiteral("bitPerfect") : QStringLiteral("altered");
        // The log keeps every verdict, with when it was taken.
        log.info(QStringLiteral("Signal path to %1: %2 (%3, %4)")
                     .arg(verdict.device,
                          verdict.bitPerfect ? QStringLiteral("bit-perfect")
                                             : QStringLiteral("altered by ") + verdict.alteredBy.join(QStringLiteral(", ")),
                          verdict.note, verdict.takenAt.toString(Qt::ISODateWithMs)),
                 QStringLiteral("audio"));
    }
    Q_EMIT verificationChanged();
}

// The order of the tests matters. A running check hides the last verdict, and a failure is asked
// for before the missing verification, since a failed check has none either and would otherwise
// give an empty text. Empty is left for when no check has been made.
QString StudioOutput::verificationText() const
{
    if (m_check.isRunning())
        return m_language.t(QStringLiteral("Verifying: playing a stretch of the track and comparing what reaches the device…"),
                            QStringLiteral("Doğrulanıyor: parçanın bir bölümü çalınıp aygıta ulaşanla karşılaştırılıyor…"));
    if (m_verificationState == u"failed")
        return m_language.t(QStringLiteral("The check could not be made: %1"), QStringLiteral("Denetim yapılamadı: %1"))
            .arg(m_verificationFailure);
    if (!m_verification)
        return {};
    // Shown in local time, while the log line writes takenAt without converting it.
    const QString time = m_verification->takenAt.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    if (m_verification->bitPerfect)
        return m_language.t(QStringLiteral("Bit-perfect: %1 got the file's samples unchanged (verified at %2)."),
                            QStringLiteral("Bit-perfect: %1 dosyanın örneklerini değişmeden aldı (%2 doğrulandı)."))
            .arg(m_verification->device, time);
    return m_language.t(QStringLiteral("Not bit-perfect: altered by %1 (verified at %2)."),
                        QStringLiteral("Bit-perfect değil: değiştiren %1 (%2 doğrulandı)."))
        .arg(m_verification->alteredBy.join(QStringLiteral(", ")), time);
}

// Asks the active device to run at the rate the current track is played at. Nothing happens
// without a track or an active device, and a device that does not support the rate is told of in a
// message and not asked.
void StudioOutput::matchSampleRateToCurrentTrack()
{
    const std::optional<AudioTrack>& track = m_playback.currentTrack();
    if (!track || !m_activeDevice)
        return;
    const double rate = track->playedSampleRate();
    const QString rateText = SignalPathEvaluation::formatKHz(rate);
    const AudioDACDevice device = *m_activeDevice;
    if (!device.supportsSampleRate(rate)) {
        m_toasts.show(m_language.t(QStringLiteral("%1 does not advertise %2 hardware mode."),
                                   QStringLiteral("%1 donanımı %2 hızını desteklemiyor."))
                          .arg(device.name, rateText),
                      true);
        return;
    }
    struct Lock {
        bool ok = false;
        std::vector<AudioDACDevice> listing;
    };
    const AudioDACInspectorService* inspector = &m_inspector;
    m_workers.run<Lock>(
        this,
        [inspector, rate, id = device.id] {
            Lock result;
            result.ok = inspector->setNominalSampleRate(rate, id);
            // Listed after a refusal too, unlike in select, because the callback passes the
            // listing to setDevices in both cases. An empty one here would clear the devices.
            result.listing = inspector->listOutputDevices();
            return result;
        },
        [this, rateText](Lock result) {
            setDevices(std::move(result.listing));
            if (result.ok)
                m_toasts.show(m_language.t(QStringLiteral("DAC locked to %1 for Bit-Perfect playback!"),
                                           QStringLiteral("Bit-Perfect oynatma için DAC %1 hızına kilitlendi!"))
                                  .arg(rateText));
            else
                m_toasts.show(m_language.t(QStringLiteral("DAC refused sample rate change."),
                                           QStringLiteral("DAC örnekleme hızı değişimini reddetti.")),
                              true);
        });
}

void StudioOutput::playbackChanged()
{
    // The playback may come without a directOutput function, which counts as playing through the
    // sound server.
    std::optional<DirectOutputPath> direct = m_playback.directOutput ? m_playback.directOutput() : std::nullopt;
    if (direct != m_direct) {
        // The old uid must be asked for before m_direct is replaced. The path can differ under the
        // same uid, as when the format the device was opened in becomes known; directOutputChanged
        // is not sent then, but the path and the card below still follow.
        const bool uidChanged = directOutputUID() != (direct ? direct->uid : QString());
        m_direct = std::move(direct);
        if (uidChanged) {
            m_directOutputList.setSelectedUID(directOutputUID());
            Q_EMIT directOutputChanged();
        }
    }
    refreshSignalPath();
    // Called in any case, because refreshSignalPath signals only a different evaluation, while the
    // card is also made from the track and the direct output themselves.
    updateCard();
}

void StudioOutput::setDevices(std::vector<AudioDACDevice> devices)
{
    // Found before `devices` is moved away below.
    const std::optional<AudioDACDevice> active = activeDeviceOf(devices);
    if (devices != m_devices) {
        m_devices = std::move(devices);
        Q_EMIT outputDevicesChanged();
    }
    if (active != m_activeDevice) {
        m_activeDevice = active;
        Q_EMIT activeDeviceChanged();
    }
    // Comes after both members are set, so the evaluation sees the new device. A card built by the
    // signals above still had the old path; if the path changes, its own signal builds the card
    // again.
    refreshSignalPath();
}

void StudioOutput::setSoundServer(SoundServerKind soundServer)
{
    if (soundServer == m_soundServer)
        return;
    m_soundServer = soundServer;
    Q_EMIT soundServerChanged();
}

// Evaluates the path from the track, the output, the equaliser and the volume as they are now, and
// signals only when the result differs. Calling it too often is therefore harmless, while a missed
// call leaves the old path showing.
void StudioOutput::refreshSignalPath()
{
    const std::optional<AudioTrack>& track = m_playback.currentTrack();
    QString outputName = m_activeDevice ? m_activeDevice->name : QString::fromLatin1(AudioDACInspectorService::fallbackOutputName);
    double outputRate = m_activeDevice ? m_activeDevice->nominalSampleRate : AudioDACInspectorService::fallbackOutputRateHz;
    int outputBits = m_activeDevice ? m_activeDevice->bitDepth : AudioDACInspectorService::fallbackOutputBitDepth;
    if (m_direct) {
        // A direct output runs at what it was opened in; before that, at what it will open in.
        const AlsaPlaybackDevice* device = directDevice();
        // A direct output that is not in the listing is named by its uid without the prefix.
        outputName = device ? device->name : m_direct->uid.mid(static_cast<qsizetype>(std::strlen(AlsaPlaybackDevice::uidPrefix)));
        const double trackRate = track ? track->playedSampleRate() : 0;
        // The opened format comes first: a 44100 Hz track on a device opened at 48000 gives 48000.
        // Before opening, the rate is chosen from the device's listed rates. If there are none, or
        // none is chosen, the track's own 44100 is taken, and without a track the rate is 0.
        outputRate = m_direct->deviceFormat ? m_direct->deviceFormat->sampleRate
            : device && !device->sampleRates.empty()
            ? AlsaFormatChoice::rateFor(trackRate, device->sampleRates).value_or(trackRate)
            : trackRate;
        // Before opening, the track's own bit depth stands in, or 0 without a track.
        outputBits = m_direct->deviceFormat ? significantBits(m_direct->deviceFormat->sampleFormat)
                                            : (track ? track->bitDepth : 0);
    }
    const SignalPathEvaluation evaluation = SignalPathEvaluation::evaluate(
        track, outputName, outputRate, outputBits, m_settings.config().eqConfig.isEnabled, m_playback.volume());
    if (evaluation == m_signalPath)
        return;
    // Stored before the signal, because updateCard runs on it and reads m_signalPath. updateCard
    // does not call back here, so the chain ends there.
    m_signalPath = evaluation;
    Q_EMIT signalPathChanged();
    updateSignalPathText();
}

void StudioOutput::updateSignalPathText()
{
    QString text = m_signalPath.pillText(m_language.current());
    // Different paths can give the same text, so the text is compared on its own.
    if (text == m_signalPathText)
        return;
    m_signalPathText = std::move(text);
    Q_EMIT signalPathTextChanged();
}

void StudioOutput::updateCard()
{
    const SignalPathCard card = SignalPathCard::make({m_playback.currentTrack(), m_activeDevice, m_signalPath,
                                                      m_settings.config().eqConfig, m_settings.config().gaplessEnabled,
                                                      m_soundServer, m_language.current(), m_direct});
    // The stages are handed over each time, even when the card as a whole proves equal and the
    // rest is skipped.
    m_signalPathStages.setStages(card.stages);
    if (card == m_card)
        return;
    // The new card is in place before the first signal, so whoever reads on a signal gets the new
    // values, while `before` keeps the old ones to compare with. A card that differs only in its
    // volume note sends signalPathCardChanged and volumeNoteTextChanged.
    const SignalPathCard before = std::exchange(m_card, card);
    Q_EMIT signalPathCardChanged();
    if (card.offersUnityVolume != before.offersUnityVolume)
        Q_EMIT offersUnityVolumeChanged();
    if (card.unityVolumeText != before.unityVolumeText)
        Q_EMIT unityVolumeTextChanged();
    if (card.volumeNoteText != before.volumeNoteText)
        Q_EMIT volumeNoteTextChanged();
}
