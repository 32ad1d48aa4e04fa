// What the device studio and the duplicate finder show, kept in step with the controller's state, and
// their controls that take a row of those lists.
#include "app/controller/MusicStudioViewModel.h"

#include "core/duplicates/DuplicateTrackGroup.h"
#include "kit/format/ZorvByteFormatter.h"

#include <utility>

void MusicStudioViewModel::wireStudioViews()
{
    const auto showDevices = [this] { m_outputDeviceList.setDevices(m_outputDevices, m_activeOutputDevice); };
    connect(this, &MusicStudioViewModel::outputDevicesChanged, this, showDevices);
    connect(this, &MusicStudioViewModel::activeOutputDeviceChanged, this, showDevices);

    for (const auto changed : {&MusicStudioViewModel::currentTrackChanged, &MusicStudioViewModel::activeOutputDeviceChanged,
                               &MusicStudioViewModel::signalPathChanged, &MusicStudioViewModel::languageChanged,
                               &MusicStudioViewModel::soundServerChanged})
        connect(this, changed, this, &MusicStudioViewModel::updateSignalPathCard);
    for (const auto changed : {&StudioSettings::eqConfigChanged, &StudioSettings::gaplessEnabledChanged})
        connect(&m_settings, changed, this, &MusicStudioViewModel::updateSignalPathCard);
    updateSignalPathCard();

    connect(this, &MusicStudioViewModel::duplicateSummaryChanged, this, [this] {
        m_duplicateGroups.setGroups(m_duplicateSummary ? m_duplicateSummary->groups : QList<DuplicateTrackGroup>());
    });
}

void MusicStudioViewModel::updateSignalPathCard()
{
    const SignalPathCard card = SignalPathCard::make({m_currentTrack, m_activeOutputDevice, m_signalPath, m_settings.config().eqConfig,
                                                      m_settings.config().gaplessEnabled, m_soundServer, m_language.current()});
    m_signalPathStages.setStages(card.stages);
    if (card == m_signalPathCard)
        return;
    const SignalPathCard before = std::exchange(m_signalPathCard, card);
    Q_EMIT signalPathCardChanged();
    if (card.offersUnityVolume != before.offersUnityVolume)
        Q_EMIT offersUnityVolumeChanged();
    if (card.unityVolumeText != before.unityVolumeText)
        Q_EMIT unityVolumeTextChanged();
    if (card.volumeNoteText != before.volumeNoteText)
        Q_EMIT volumeNoteTextChanged();
}

void MusicStudioViewModel::setSoundServer(SoundServerKind soundServer)
{
    if (soundServer == m_soundServer)
        return;
    m_soundServer = soundServer;
    Q_EMIT soundServerChanged();
}

int MusicStudioViewModel::duplicateExactGroupCount() const
{
    return m_duplicateSummary ? static_cast<int>(m_duplicateSummary->exactGroupCount()) : 0;
}

int MusicStudioViewModel::duplicateFuzzyGroupCount() const
{
    return m_duplicateSummary ? static_cast<int>(m_duplicateSummary->fuzzyGroupCount()) : 0;
}

int MusicStudioViewModel::duplicateRedundantCount() const
{
    return m_duplicateSummary ? static_cast<int>(m_duplicateSummary->totalRedundantTrackCount()) : 0;
}

QString MusicStudioViewModel::duplicateReclaimableText() const
{
    return ZorvByteFormatter::format(m_duplicateSummary ? m_duplicateSummary->totalReclaimableBytes() : 0);
}

void MusicStudioViewModel::selectOutputDevice(int row)
{
    if (const std::optional<AudioDACDevice> device = m_outputDeviceList.device(row))
        selectOutputDAC(*device);
}

void MusicStudioViewModel::trashDuplicateGroup(int row)
{
    if (const std::optional<DuplicateTrackGroup> group = m_duplicateGroups.group(row))
        trashRedundantDuplicates(*group);
}
