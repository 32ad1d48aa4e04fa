// The tray icon's tooltip: what plays, the same word on the signal path as the pill when the player's
// volume alone keeps the track from playing bit-perfect, and on a line of its own what the clicks do.
#include "app/surfaces/MenuBarMusicController.h"

#include "core/devices/SignalPathEvaluation.h"
#include "core/model/AudioTrack.h"
#include "kit/text/ZorvLanguage.h"

#include "support/TrackFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuBarStatusToolTip, namesTheVolumeWhenItAloneKeepsTheTrackFromBitPerfect)
{
    AudioTrack track = qualityTrack(AudioCodecKind::flac, 96000, 24);
    track.title = QStringLiteral("Aurora");
    track.artist = QStringLiteral("Nova");
    const QString playing = QStringLiteral("ZorvMusic · Aurora — Nova (%1)").arg(track.compactSpecBadge());
    const QString clicks = QStringLiteral("\nClick: player panel · Middle-click: Play/Pause · Right-click: Menu");
    const QString clicksInTurkish = QStringLiteral("\nTık: oynatıcı paneli · Orta tık: Oynat/Duraklat · Sağ tık: Menü");
    const auto on = [&](double dacRate, bool eq, double volume) {
        return SignalPathEvaluation::evaluate(track, QStringLiteral("USB Audio DAC"), dacRate, 24, eq, volume);
    };
    const struct {
        SignalPathEvaluation signalPath;
        ZorvLanguage language;
        QString toolTip;
    } cases[] = {
        {on(96000, false, 1), ZorvLanguage::en, playing + clicks},
        {on(96000, false, 0.85), ZorvLanguage::en, playing + QStringLiteral(" · Volume 85% · not bit-perfect") + clicks},
        {on(96000, false, 0.85), ZorvLanguage::tr, playing + QStringLiteral(" · Ses %85 · bit-perfect değil") + clicksInTurkish},
        // The equaliser or a resampling server already say "not bit-perfect" elsewhere; the tooltip
        // names only the stage that the pill names.
        {on(96000, true, 0.85), ZorvLanguage::en, playing + clicks},
        {on(48000, false, 0.85), ZorvLanguage::en, playing + clicks},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarMusicController::statusToolTip(track, c.signalPath, c.language), c.toolTip)
            << c.signalPath.badgeLabel(ZorvLanguage::en, SoundServerKind::pulseAudio).toStdString();

    const SignalPathEvaluation idle = SignalPathEvaluation::evaluate(std::nullopt, QStringLiteral("USB Audio DAC"), 96000, 24, false, 0.85);
    EXPECT_EQ(MenuBarMusicController::statusToolTip(std::nullopt, idle, ZorvLanguage::en), QStringLiteral("ZorvMusic") + clicks);
    EXPECT_EQ(MenuBarMusicController::statusToolTip(std::nullopt, idle, ZorvLanguage::tr), QStringLiteral("ZorvMusic") + clicksInTurkish);
}

} // namespace
