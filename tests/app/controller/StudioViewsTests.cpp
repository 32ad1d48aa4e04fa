// What the controller hands the device studio and the duplicate finder: the signal-path card following
// the player's state, the equaliser's lists, the duplicate figures and groups, and the controls that
// act on a row of those lists.
#include "app/fixtures/StudioActionsTest.h"

#include "app/models/DuplicateTrackListModel.h"
#include "core/duplicates/DuplicateTrackGroup.h"
#include "core/playback/MusicPlaybackEngine.h"
#include "kit/format/ZorvByteFormatter.h"

#include <QSignalSpy>

namespace {

// Roles are looked up by name. A misspelt name does not fail here: key() then returns 0, which is
// Qt's display role, so the test would read the wrong value or an empty one.
QVariant valueOf(const QAbstractItemModel& model, int row, const char* role)
{
    return model.data(model.index(row, 0), model.roleNames().key(role));
}

// Returns the first row marked active, or -1 when no preset is marked.
int activePresetRow(const EQPresetListModel& presets)
{
    for (int row = 0; row < presets.rowCount(); ++row)
        if (valueOf(presets, row, "isActive").toBool())
            return row;
    return -1;
}

// Two pairs of files are set up, one for each kind of match, so each kind is expected to give
// exactly one group of two.
TEST_F(StudioActionsTest, duplicateFiguresAndGroupsFollowEachScanAndATrashedGroupLeaves)
{
    const QString original = makeWav(QStringLiteral("take.wav"), 2.0);
    const QString copy = QDir(musicFolder()).filePath(QStringLiteral("take copy.wav"));
    // A plain file copy has the same bytes and therefore the same hash, which makes this the exact
    // pair.
    ASSERT_TRUE(QFile::copy(original, copy));
    // This pair shares artist, title and length but not format, so it can only be matched by its
    // metadata.
    makeWav(QStringLiteral("Artist - Song.flac"), 2.0);
    makeWav(QStringLiteral("Artist - Song.mp3"), 2.0);
    MusicStudioViewModel& studio = startWithChooser();
    ASSERT_EQ(studio.library().trackCount(), 4);
    EXPECT_FALSE(studio.duplicates().hasSummary()) << "no scan yet";
    EXPECT_EQ(studio.duplicates().groups()->count(), 0);

    // The spy is attached just before the scan, so the single change it counts belongs to that
    // scan.
    QSignalSpy summaries(&studio.duplicates(), &StudioDuplicates::summaryChanged);
    studio.duplicates().scan();
    ASSERT_TRUE(waitUntil([&] { return !studio.duplicates().isScanning(); }));
    ASSERT_TRUE(studio.duplicates().hasSummary());
    EXPECT_EQ(summaries.size(), 1);
    EXPECT_EQ(studio.duplicates().exactGroupCount(), 1);
    EXPECT_EQ(studio.duplicates().fuzzyGroupCount(), 1);
    // Each group of two keeps one file and has one to spare, so two groups give 2.
    EXPECT_EQ(studio.duplicates().redundantCount(), 2);
    // The expected text is formatted from the summary's own total, because the sizes depend on the
    // generated files.
    EXPECT_EQ(studio.duplicates().reclaimableText(), ZorvByteFormatter::format(studio.duplicates().summary()->totalReclaimableBytes()));
    const DuplicateGroupListModel& groups = *studio.duplicates().groups();
    ASSERT_EQ(groups.count(), 2);
    EXPECT_EQ(valueOf(groups, 0, "kind").toString(), QStringLiteral("exactSHA256"));
    EXPECT_EQ(valueOf(groups, 1, "kind").toString(), QStringLiteral("metadataFuzzy"));
    // The tracks role holds a nested list model passed as a QObject pointer, so it has to be cast,
    // and checked for null, before its rows can be read.
    auto* fuzzyCopies = qobject_cast<DuplicateTrackListModel*>(valueOf(groups, 1, "tracks").value<QObject*>());
    ASSERT_NE(fuzzyCopies, nullptr);
    EXPECT_TRUE(valueOf(*fuzzyCopies, 0, "path").toString().endsWith(QStringLiteral("Artist - Song.flac"))) << "FLAC is kept";
    EXPECT_TRUE(valueOf(*fuzzyCopies, 0, "isKept").toBool());

    // "Keep Best Quality" on the exact group: its copy goes to the Trash and the new scan lists only the
    // fuzzy group.
    const QString redundant = studio.duplicates().summary()->groups.first().redundantTracks().first().url.toLocalFile();
    studio.duplicates().trashGroup(0);
    // All three conditions are needed. isScanning() alone is also false before the new scan has
    // begun, and the group list may still show the old result at that time.
    ASSERT_TRUE(waitUntil([&] { return studio.library().trackCount() == 3 && !studio.duplicates().isScanning() && groups.count() == 1; }));
    EXPECT_FALSE(QFile::exists(redundant));
    // The freedesktop trash keeps the files themselves in the "files" folder under Trash.
    EXPECT_TRUE(QFile::exists(m_home.dataHome() + QStringLiteral("/Trash/files/") + QFileInfo(redundant).fileName()));
    EXPECT_EQ(studio.duplicates().exactGroupCount(), 0);
    EXPECT_EQ(studio.duplicates().fuzzyGroupCount(), 1);
    EXPECT_EQ(valueOf(groups, 0, "kind").toString(), QStringLiteral("metadataFuzzy"));

    // Rows that do not exist start nothing.
    studio.duplicates().trashGroup(1);
    studio.duplicates().trashGroup(-1);
    EXPECT_FALSE(studio.duplicates().isScanning());
    EXPECT_EQ(studio.library().trackCount(), 3);
}

// The two files differ in name, length and sample rate, so neither kind of match applies.
TEST_F(StudioActionsTest, aLibraryWithoutDuplicatesReadsZeroEverywhere)
{
    makeWav(QStringLiteral("one.wav"), 1.0);
    makeWav(QStringLiteral("two.wav"), 3.0, 48000);
    MusicStudioViewModel& studio = startWithChooser();
    studio.duplicates().scan();
    ASSERT_TRUE(waitUntil([&] { return !studio.duplicates().isScanning(); }));
    // A finished scan without a find still has a summary. This is how the views can tell zero
    // duplicates from no scan at all.
    EXPECT_TRUE(studio.duplicates().hasSummary());
    EXPECT_EQ(studio.duplicates().exactGroupCount(), 0);
    EXPECT_EQ(studio.duplicates().fuzzyGroupCount(), 0);
    EXPECT_EQ(studio.duplicates().redundantCount(), 0);
    EXPECT_EQ(studio.duplicates().reclaimableText(), QStringLiteral("0 B"));
    EXPECT_EQ(studio.duplicates().groups()->count(), 0);
}

// The preset list, the band list and the preamp text are read after each change, and the stored
// configuration at the end.
TEST_F(StudioActionsTest, equaliserListsFollowTheConfigurationAndResetFlatClearsThePreamp)
{
    MusicStudioViewModel& studio = startWithChooser();
    EXPECT_EQ(studio.equalizer().presets()->rowCount(), 7);
    EXPECT_EQ(activePresetRow(*studio.equalizer().presets()), 0) << "Flat";

    studio.equalizer().applyPreset(QStringLiteral("bassBoost"));
    // The preamp is set after the preset, and the preset is still the marked one afterwards: only
    // a changed band makes the setting a custom one.
    studio.equalizer().setPreamp(-3.5f);
    EXPECT_EQ(valueOf(*studio.equalizer().presets(), activePresetRow(*studio.equalizer().presets()), "rawValue").toString(), QStringLiteral("bassBoost"));
    EXPECT_EQ(studio.equalizer().preampText(), QStringLiteral("-3.5"));
    const auto& gains = EQPreset(EQPreset::bassBoost).gainsDB();
    for (int band = 0; band < 10; ++band)
        EXPECT_DOUBLE_EQ(valueOf(*studio.equalizer().bandList(), band, "gainDB").toDouble(), gains[band]) << band;

    // One band moved away from the preset is enough to unmark it. Positive gains are shown with
    // their sign and one decimal.
    studio.equalizer().setBand(2, 7.0f);
    EXPECT_EQ(activePresetRow(*studio.equalizer().presets()), -1) << "Custom is not offered, so none is marked";
    EXPECT_EQ(valueOf(*studio.equalizer().bandList(), 2, "valueText").toString(), QStringLiteral("+7.0"));

    studio.equalizer().resetToFlat();
    EXPECT_EQ(studio.equalizer().presetName(), QStringLiteral("flat"));
    EXPECT_EQ(studio.equalizer().preampText(), QStringLiteral("+0.0"));
    EXPECT_TRUE(studio.equalizer().enabled()) << "Flat leaves the switch as it was";
    for (int band = 0; band < 10; ++band)
        EXPECT_EQ(valueOf(*studio.equalizer().bandList(), band, "valueText").toString(), QStringLiteral("+0.0")) << band;
    // Saving the configuration waits on the task clock, which moves only by hand here. Without
    // this step the stored file would not yet hold the reset values.
    m_clock.advance(1.0);
    const MusicAppConfig stored = storedConfig();
    EXPECT_EQ(stored.eqConfig.preset, EQPreset::flat);
    EXPECT_FLOAT_EQ(stored.eqConfig.preampDB, 0.0f);
}

TEST_F(StudioActionsTest, signalPathCardFollowsTheEqualiserAndTheLanguage)
{
    MusicStudioViewModel& studio = startWithChooser();
    // No sound server in these tests: nothing is listed and the card shows the fallback output.
    EXPECT_EQ(studio.output().signalPathBadgeText(), QStringLiteral("Standby"));
    EXPECT_FALSE(studio.output().offersRateMatch());
    EXPECT_EQ(studio.output().soundServerName(), QStringLiteral("PulseAudio"));
    // The same model object is read again after each change below, so the card has to update it in
    // place.
    const SignalPathStageListModel& stages = *studio.output().signalPathStages();
    ASSERT_EQ(stages.rowCount(), 3);
    EXPECT_EQ(valueOf(stages, 0, "subtitle").toString(), QStringLiteral("No active stream"));
    // The player starts at 85%, which scales every sample: the processing stage is the volume.
    EXPECT_EQ(valueOf(stages, 1, "title").toString(), QStringLiteral("Volume 85%"));
    EXPECT_EQ(valueOf(stages, 2, "title").toString(), QStringLiteral("System Output"));
    EXPECT_FALSE(valueOf(stages, 2, "isActive").toBool());

    // The spy is attached after the first fill, so it sees only what switching the equaliser on
    // does.
    QSignalSpy stageChanges(studio.output().signalPathStages(), &QAbstractItemModel::dataChanged);
    studio.equalizer().setEnabled(true);
    EXPECT_EQ(valueOf(stages, 1, "title").toString(), QStringLiteral("10-Band EQ (Flat) + Volume 85%"));
    ASSERT_EQ(stageChanges.size(), 1) << "only the equaliser's stage changed";
    // The first argument of dataChanged is the top left index of the changed range; row 1 is the
    // processing stage.
    EXPECT_EQ(stageChanges.first().first().value<QModelIndex>().row(), 1);

    studio.language().select(QStringLiteral("tr"));
    EXPECT_EQ(valueOf(stages, 0, "subtitle").toString(), QStringLiteral("Aktif akış yok"));
    EXPECT_EQ(studio.output().signalPathBadgeText(), QStringLiteral("Hazır"));
    // Preset names are translated too, so a change of language has to reach the equaliser's list
    // as well as the card.
    EXPECT_EQ(valueOf(*studio.equalizer().presets(), 0, "name").toString(), EQPreset(EQPreset::flat).localizedName(ZorvLanguage::tr));
    studio.language().select(QStringLiteral("en"));

    // A row the device list does not have switches nothing and says nothing.
    studio.output().selectDevice(0);
    m_clock.advance(1.0);
    EXPECT_FALSE(studio.toasts().isShown() && studio.toasts().isError());
}

// The player's volume below 100% scales every sample, so a rate-matched lossless track is not
// bit-perfect until the volume is back at exactly 100%. No sound server here: the fallback output runs
// at 48 kHz, the rate of the track.
TEST_F(StudioActionsTest, theVolumeIsAStageOfTheSignalPathUntilItIsAtAHundredPercent)
{
    makeWav(QStringLiteral("matched.flac"), 1.0, 48000);
    MusicStudioViewModel& studio = startWithChooser();
    // The figures in the texts below depend on this starting volume, so the test stops here if the
    // default changes.
    ASSERT_FLOAT_EQ(studio.settings().config().volume, 0.85f) << "the player's own default";
    studio.player().playTrack(studio.library().tracks().first(), studio.library().tracks());
    const SignalPathStageListModel& stages = *studio.output().signalPathStages();

    // The rates match, yet the volume of 85% changes the samples, so the state is a match with
    // processing and not a bit-perfect one.
    EXPECT_EQ(studio.output().signalPathStateName(), QStringLiteral("dspActiveMatch"));
    EXPECT_EQ(studio.output().signalPathBadgeText(), QStringLiteral("Volume 85% · not bit-perfect"));
    EXPECT_EQ(studio.output().signalPathText(), QStringLiteral("Volume 85% · not bit-perfect"));
    EXPECT_EQ(valueOf(stages, 1, "title").toString(), QStringLiteral("Volume 85%"));
    EXPECT_TRUE(studio.output().offersUnityVolume());
    EXPECT_EQ(studio.output().unityVolumeText(), QStringLiteral("Set volume to 100%"));
    EXPECT_FALSE(studio.output().volumeNoteText().isEmpty());

    studio.language().select(QStringLiteral("tr"));
    EXPECT_EQ(studio.output().signalPathBadgeText(), QStringLiteral("Ses %85 · bit-perfect değil"));
    EXPECT_EQ(studio.output().signalPathText(), QStringLiteral("Ses %85 · bit-perfect değil"));
    EXPECT_EQ(studio.output().unityVolumeText(), QStringLiteral("Sesi %100 yap"));
    studio.language().select(QStringLiteral("en"));

    // A drag moves the verdict with the engine's volume, before anything is stored.
    QSignalSpy pillTexts(&studio.output(), &StudioOutput::signalPathTextChanged);
    studio.player().setVolumeRealtime(0.5f);
    EXPECT_EQ(studio.output().signalPathText(), QStringLiteral("Volume 50% · not bit-perfect"));
    EXPECT_EQ(pillTexts.size(), 1);

    // Just below 100% still scales; 100% itself, even from a hair below, is stored exactly.
    studio.player().setVolume(0.9995f);
    EXPECT_EQ(studio.output().signalPathBadgeText(), QStringLiteral("Volume 99% · not bit-perfect"));
    // This is attached just before the volume reaches 100%, so the one change counted is the offer
    // going away.
    QSignalSpy offers(&studio.output(), &StudioOutput::offersUnityVolumeChanged);
    studio.player().setVolume(1.0f);
    // The comparison is exact on purpose. The step from 0.9995 to 1.0 is only 0.0005, and dropping
    // it as too small would leave the samples scaled.
    EXPECT_EQ(studio.settings().config().volume, 1.0f);
    EXPECT_EQ(studio.player().engine().volume(), 1.0f);
    EXPECT_EQ(studio.output().signalPathStateName(), QStringLiteral("bitPerfectMatch"));
    EXPECT_EQ(studio.output().signalPathBadgeText(), QStringLiteral("Bit-Perfect Rate Match"));
    // Once nothing alters the samples, the short text changes from giving the reason to giving the
    // format and the output.
    EXPECT_EQ(studio.output().signalPathText(), QStringLiteral("48 kHz / 16-bit → System Output"));
    EXPECT_EQ(valueOf(stages, 1, "title").toString(), QStringLiteral("Direct Bypass (Bit-Clean)"));
    EXPECT_FALSE(studio.output().offersUnityVolume());
    EXPECT_EQ(offers.size(), 1);
    EXPECT_TRUE(studio.output().unityVolumeText().isEmpty());
    // The volume is stored after a delay on the manual clock, so time has to pass before the
    // stored value is read.
    m_clock.advance(1.0);
    EXPECT_EQ(storedConfig().volume, 1.0f) << "the next start is bit-perfect too";

    // The equaliser and the volume together are both named.
    studio.player().setVolume(0.85f);
    studio.equalizer().setEnabled(true);
    EXPECT_EQ(studio.output().signalPathBadgeText(), QStringLiteral("Rate Matched + 10-Band EQ + Volume 85%"));
    EXPECT_EQ(studio.output().signalPathText(), QStringLiteral("48 kHz / 16-bit → System Output"));
}

} // namespace
