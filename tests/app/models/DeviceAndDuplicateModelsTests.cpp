// The lists behind the device studio and the duplicate finder: output devices, direct outputs, the equaliser's presets
// and bands, and duplicate groups with their copies.
#include "app/models/DirectOutputListModel.h"
#include "app/models/DuplicateGroupListModel.h"
#include "app/models/DuplicateTrackListModel.h"
#include "app/models/EQBandListModel.h"
#include "app/models/EQPresetListModel.h"
#include "app/models/OutputDeviceListModel.h"

#include "support/TrackFixtures.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Finds the role number by its name, the way QML addresses roles. QHash::key() gives 0 for an
// unknown name, which is Qt::DisplayRole, so a misspelt role reads that value instead of reporting
// an error.
QVariant valueOf(const QAbstractItemModel& model, int row, const char* role)
{
    return model.data(model.index(row, 0), model.roleNames().key(role));
}

// Depth, channels and supported rates are the same for each device made here; tests that need
// others overwrite the fields. The uid follows from the id, for example 7 gives "sink_7".
AudioDACDevice outputDevice(std::uint32_t id, const char* name, DACTransportKind transport, double rate, bool isDefault)
{
    AudioDACDevice device;
    device.id = id;
    device.uid = QStringLiteral("sink_%1").arg(id);
    device.name = QString::fromUtf8(name);
    device.transport = transport;
    device.nominalSampleRate = rate;
    device.supportedSampleRates = {44100, 48000, 96000};
    device.bitDepth = 24;
    device.outputChannels = 2;
    device.isDefaultOutput = isDefault;
    return device;
}

TEST(OutputDeviceListModelTest, listsEachOutputWithItsTransportRatesAndMarks)
{
    OutputDeviceListModel model;
    // Checks the model's structure and signals whenever it changes, and aborts the run on a
    // breach, so the setDevices() calls below are covered beyond the explicit expectations.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const std::vector<AudioDACDevice> devices = {outputDevice(0, "Speakers", DACTransportKind::builtIn, 48000, false),
                                                 outputDevice(7, "USB DAC", DACTransportKind::usb, 96000, true)};
    // The second argument names the active device. It is handed over separately from the default
    // mark, and the two roles are read separately below.
    model.setDevices(devices, devices[1]);
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(valueOf(model, 0, "name").toString(), QStringLiteral("Speakers"));
    EXPECT_EQ(valueOf(model, 0, "transportSymbol").toString(), QStringLiteral("laptopcomputer"));
    EXPECT_EQ(valueOf(model, 1, "transportSymbol").toString(), QStringLiteral("cable.connector"));
    EXPECT_EQ(valueOf(model, 1, "transportLabel").toString(), QStringLiteral("USB DAC"));
    // The nominal rate, depth and channels come first, then the supported rates. Whole kilohertz
    // have no decimals: 96000 reads "96 kHz" and 44100 reads "44.1 kHz".
    EXPECT_EQ(valueOf(model, 1, "ratesText").toString(),
              QStringLiteral("96 kHz / 24-bit · 2 ch · Supported: 44.1 kHz · 48 kHz · 96 kHz"));
    EXPECT_FALSE(valueOf(model, 0, "isDefault").toBool());
    EXPECT_TRUE(valueOf(model, 1, "isDefault").toBool());
    EXPECT_TRUE(valueOf(model, 1, "isActive").toBool());
    EXPECT_FALSE(valueOf(model, 0, "isActive").toBool());
    EXPECT_TRUE(valueOf(model, 1, "supportsHiRes").toBool());
    EXPECT_EQ(valueOf(model, 1, "deviceID").toULongLong(), 7u);
    EXPECT_EQ(model.device(1), devices[1]);
    // One past the end and -1 both give an empty optional, so a row number from a view needs no
    // check beforehand.
    EXPECT_FALSE(model.device(2));
    EXPECT_FALSE(model.device(-1));

    // Attached after the first fill, so it counts only what follows.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setDevices(devices, devices[1]);
    EXPECT_EQ(resets.size(), 0) << "the same listing again changes nothing";
    // Moves the default mark from one device to the other. The number of rows stays the same, yet
    // the model must notice the difference and reset once.
    std::vector<AudioDACDevice> switched = devices;
    switched[0].isDefaultOutput = true;
    switched[1].isDefaultOutput = false;
    model.setDevices(switched, switched[0]);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_TRUE(valueOf(model, 0, "isActive").toBool());
    // No devices and no active one is a valid state and empties the list.
    model.setDevices({}, std::nullopt);
    EXPECT_EQ(model.count(), 0);
}

TEST(OutputDeviceListModelTest, ratesTextShowsASingleRateAndFractionalRates)
{
    AudioDACDevice device = outputDevice(1, "Null", DACTransportKind::virtualDevice, 44100, true);
    // A single supported rate is still listed after "Supported:", even when it equals the nominal
    // one.
    device.supportedSampleRates = {44100};
    device.bitDepth = 16;
    device.outputChannels = 6;
    EXPECT_EQ(OutputDeviceListModel::ratesText(device), QStringLiteral("44.1 kHz / 16-bit · 6 ch · Supported: 44.1 kHz"));
    // Depth and channels stay as set above, so just the rates in the text change: 176400 becomes
    // "176.4 kHz" and 88200 becomes "88.2 kHz".
    device.nominalSampleRate = 176400;
    device.supportedSampleRates = {88200, 176400};
    EXPECT_EQ(OutputDeviceListModel::ratesText(device), QStringLiteral("176.4 kHz / 16-bit · 6 ch · Supported: 88.2 kHz · 176.4 kHz"));
}

// Leaves the busy flag, the hardware volume and the problem text at their defaults; a test sets
// those it needs.
AlsaPlaybackDevice directOutput(const char* pcm, const char* name, std::vector<double> rates, QStringList formats)
{
    AlsaPlaybackDevice device;
    device.pcmName = QString::fromLatin1(pcm);
    device.name = QString::fromUtf8(name);
    device.sampleRates = std::move(rates);
    device.sampleFormats = std::move(formats);
    return device;
}

// The four devices cover the four status texts: volume control present, volume control absent,
// busy, and a problem of another kind.
TEST(DirectOutputListModelTest, listsEachDeviceWithWhatItsHardwareTakesAndItsState)
{
    DirectOutputListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    AlsaPlaybackDevice dac = directOutput("hw:1,0", "USB DAC: USB Audio", {44100, 48000, 96000},
                                          {QStringLiteral("S16_LE"), QStringLiteral("S24_3LE")});
    dac.hasHardwareVolume = true;
    const AlsaPlaybackDevice hdmi = directOutput("hw:0,3", "HDA Intel: HDMI 0", {48000}, {QStringLiteral("S32_LE")});
    // A busy device carries a problem text as well. Its status is expected to be the short busy
    // line, so the busy flag has to win over the problem.
    AlsaPlaybackDevice held = directOutput("hw:0,0", "HDA Intel: Analog", {}, {});
    held.isBusy = true;
    held.problem = QStringLiteral("The audio device “hw:0,0” cannot be opened: another program is using it.");
    // Has a problem without being busy, so the problem text itself becomes the status. It also
    // lacks hardware volume, but the problem comes before that remark.
    AlsaPlaybackDevice missing = directOutput("zm_missing", "zm_missing", {}, {});
    missing.problem = QStringLiteral("The audio device “zm_missing” cannot be opened: there is no device of that name.");
    model.setDevices({dac, hdmi, held, missing}, ZorvLanguage::en);

    ASSERT_EQ(model.count(), 4);
    // The uid is the PCM name with "alsa:" in front.
    EXPECT_EQ(valueOf(model, 0, "uid").toString(), QStringLiteral("alsa:hw:1,0"));
    EXPECT_EQ(valueOf(model, 0, "name").toString(), QStringLiteral("USB DAC: USB Audio"));
    EXPECT_EQ(valueOf(model, 0, "ratesText").toString(), QStringLiteral("44.1 kHz · 48 kHz · 96 kHz"));
    EXPECT_EQ(valueOf(model, 0, "formatsText").toString(), QStringLiteral("S16_LE · S24_3LE"));
    // Both languages stand in one table because the same rows are read again after the switch. The
    // last row repeats its text: a problem arrives as a finished sentence and is shown unchanged
    // in either language.
    const struct {
        int row;
        bool hasHardwareVolume;
        bool isBusy;
        const char* statusEnglish;
        const char* statusTurkish;
    } states[] = {
        {0, true, false, "Hardware volume", "Donanım ses denetimi var"},
        {1, false, false, "No hardware volume: plays at 100%", "Donanım ses denetimi yok: %100 çalar"},
        {2, false, true, "Busy: another program is using it", "Meşgul: başka bir program kullanıyor"},
        {3, false, false, "The audio device “zm_missing” cannot be opened: there is no device of that name.",
         "The audio device “zm_missing” cannot be opened: there is no device of that name."},
    };
    for (const auto& state : states) {
        EXPECT_EQ(valueOf(model, state.row, "hasHardwareVolume").toBool(), state.hasHardwareVolume) << state.row;
        EXPECT_EQ(valueOf(model, state.row, "isBusy").toBool(), state.isBusy) << state.row;
        EXPECT_EQ(valueOf(model, state.row, "statusText").toString(), QString::fromUtf8(state.statusEnglish)) << state.row;
    }
    EXPECT_EQ(valueOf(model, 2, "ratesText").toString(), QString()) << "a busy device's rates are unknown";

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Feeds the model its own list back with the same language, which must count as no change.
    model.setDevices(model.devices(), ZorvLanguage::en);
    EXPECT_EQ(resets.size(), 0) << "the same listing again changes nothing";
    // The devices are equal, so the language has to be part of the comparison; otherwise the
    // status texts would stay English.
    model.setDevices(model.devices(), ZorvLanguage::tr);
    EXPECT_EQ(resets.size(), 1) << "another language redraws the rows";
    for (const auto& state : states)
        EXPECT_EQ(valueOf(model, state.row, "statusText").toString(), QString::fromUtf8(state.statusTurkish)) << state.row;
    model.setDevices({}, ZorvLanguage::tr);
    EXPECT_EQ(model.count(), 0);
}

// Six rates are still written out one by one; the seventh turns the text into the first and last
// rate with the unit written once.
TEST(DirectOutputListModelTest, aLongRunOfRatesIsShownAsItsSpan)
{
    AlsaPlaybackDevice device = directOutput("zm_any", "zm_any", {8000, 16000, 32000, 44100, 48000, 96000}, {});
    EXPECT_EQ(DirectOutputListModel::ratesText(device), QStringLiteral("8 kHz · 16 kHz · 32 kHz · 44.1 kHz · 48 kHz · 96 kHz"));
    device.sampleRates.push_back(768000);
    EXPECT_EQ(DirectOutputListModel::ratesText(device), QStringLiteral("8 – 768 kHz"));
    // The ends of a span are shown with at most one decimal: 5512.5 Hz reads 5.5 and 352800 Hz
    // reads 352.8.
    device.sampleRates = {5512.5, 8000, 16000, 32000, 44100, 48000, 352800};
    EXPECT_EQ(DirectOutputListModel::ratesText(device), QStringLiteral("5.5 – 352.8 kHz"));
}

TEST(EQPresetListModelTest, offersEveryPresetButCustomAndMarksTheConfiguredOne)
{
    EQPresetListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.show(ZorvLanguage::en, EQPreset::bassBoost);
    // One row fewer than there are presets, since custom is left out.
    ASSERT_EQ(model.rowCount(), EQPreset::caseCount - 1);
    // Collects the marked rows instead of testing one, so a second mark by mistake would fail the
    // comparison too.
    QStringList raw, active;
    for (int row = 0; row < model.rowCount(); ++row) {
        raw.append(valueOf(model, row, "rawValue").toString());
        if (valueOf(model, row, "isActive").toBool())
            active.append(valueOf(model, row, "rawValue").toString());
    }
    EXPECT_EQ(raw, (QStringList {QStringLiteral("flat"), QStringLiteral("audiophileWarm"), QStringLiteral("bassBoost"),
                                 QStringLiteral("vocalClarity"), QStringLiteral("studioMonitor"), QStringLiteral("classical"),
                                 QStringLiteral("electronic")}));
    EXPECT_EQ(active, QStringList {QStringLiteral("bassBoost")});
    EXPECT_EQ(valueOf(model, 2, "name").toString(), EQPreset(EQPreset::bassBoost).localizedName(ZorvLanguage::en));

    // Custom is never offered, so after a band moves by hand no preset is marked.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Bass boost in row 2 loses its mark and no row gains one, so exactly one dataChanged is due.
    model.show(ZorvLanguage::en, EQPreset::custom);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().value<QModelIndex>().row(), 2);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_FALSE(valueOf(model, row, "isActive").toBool()) << row;

    // The preset stays the same and the language alone changes, which must still renew the names.
    model.show(ZorvLanguage::tr, EQPreset::custom);
    EXPECT_EQ(valueOf(model, 2, "name").toString(), EQPreset(EQPreset::bassBoost).localizedName(ZorvLanguage::tr));
}

// Gains change one at a time while a slider is dragged, so the model reports single rows and never
// resets in this test.
TEST(EQBandListModelTest, announcesOnlyTheBandsThatMoved)
{
    EQBandListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The ten bands exist before any gains are set and read as zero.
    ASSERT_EQ(model.rowCount(), 10);
    EXPECT_EQ(valueOf(model, 0, "label").toString(), QStringLiteral("32"));
    EXPECT_EQ(valueOf(model, 9, "label").toString(), QStringLiteral("16K"));
    EXPECT_EQ(valueOf(model, 4, "valueText").toString(), QStringLiteral("+0.0"));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Starts from the zeros the model already shows, so band 3 is the only difference.
    std::vector<float> gains(10, 0.0f);
    gains[3] = 4.5f;
    model.setGains(gains);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().value<QModelIndex>().row(), 3);
    // 4.5 has an exact value in float and in double, so the stored gain can be compared without a
    // tolerance.
    EXPECT_DOUBLE_EQ(valueOf(model, 3, "gainDB").toDouble(), 4.5);
    EXPECT_EQ(valueOf(model, 3, "valueText").toString(), QStringLiteral("+4.5"));
    EXPECT_EQ(valueOf(model, 3, "band").toInt(), 3);

    model.setGains({-2.0f, 1.0f}); // a short list: the rest read 0 dB
    EXPECT_EQ(valueOf(model, 0, "valueText").toString(), QStringLiteral("-2.0"));
    EXPECT_EQ(valueOf(model, 3, "valueText").toString(), QStringLiteral("+0.0"));
    // One signal from the first call plus three from the second. Band 3 falls back to zero because
    // the short list leaves it out, while bands 2 and 4 to 9 were zero before and stay silent. The
    // neighbours 0 and 1 are announced separately.
    EXPECT_EQ(changes.size(), 4) << "bands 0, 1 and 3 changed";
    EXPECT_EQ(resets.size(), 0);
}

TEST(EQBandListModelTest, valueTextShowsOneDecimalWithItsSign)
{
    // The sign goes by the rounded value: -0.04 rounds to zero and reads "+0.0", as negative zero
    // does. 0.26 shows the rounding itself, to "+0.3".
    const std::pair<double, const char*> cases[] = {
        {0.0, "+0.0"}, {-0.0, "+0.0"}, {-0.04, "+0.0"}, {3.5, "+3.5"}, {-12.0, "-12.0"}, {12.0, "+12.0"}, {0.26, "+0.3"}, {-6.5, "-6.5"},
    };
    for (const auto& [gain, text] : cases)
        EXPECT_EQ(EQBandListModel::valueText(gain), QString::fromLatin1(text)) << gain;
}

// Makes one copy for each size given and recommends keeping the first. At least one size is
// needed, because the kept id is taken from the first track.
DuplicateTrackGroup groupOf(DuplicateMatchKind kind, const QString& reason, std::initializer_list<std::int64_t> sizes)
{
    DuplicateTrackGroup group;
    // A new id at each call, so two groups made from the same arguments still differ. Tests that
    // compare groups have to reuse the same object.
    group.id = QUuid::createUuid();
    group.kind = kind;
    group.matchReason = reason;
    int index = 0;
    for (const std::int64_t size : sizes) {
        // Numbering starts at 0 for each group, so groups share the same samples; size, kind and
        // reason tell them apart.
        AudioTrack track = sampleTrack(index++);
        track.fileSizeBytes = size;
        group.tracks.append(track);
    }
    group.recommendedKeepTrackID = group.tracks.first().id;
    return group;
}

TEST(DuplicateGroupListModelTest, showsEachGroupWithItsCopiesAndTheKeptOneMarked)
{
    DuplicateGroupListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<DuplicateTrackGroup> groups = {
        groupOf(DuplicateMatchKind::exactSHA256, QStringLiteral("SHA-256 0123456789…"), {30'000'000, 12'500'000}),
        groupOf(DuplicateMatchKind::metadataFuzzy, QStringLiteral("Artist – Song (±3s)"), {900, 800, 700}),
    };
    model.setGroups(groups);
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(valueOf(model, 0, "kindBadge").toString(), QStringLiteral("EXACT SHA-256"));
    EXPECT_EQ(valueOf(model, 1, "kindBadge").toString(), QStringLiteral("FUZZY MATCH"));
    EXPECT_EQ(valueOf(model, 0, "kind").toString(), QStringLiteral("exactSHA256"));
    EXPECT_EQ(valueOf(model, 1, "matchReason").toString(), groups[1].matchReason);
    EXPECT_EQ(valueOf(model, 0, "reclaimableText").toString(), QStringLiteral("+12.5 MB"));
    EXPECT_EQ(valueOf(model, 1, "reclaimableText").toString(), QStringLiteral("+1.5 KB"));
    // The id is published without braces and in upper case, so code comparing it with
    // QUuid::toString() has to convert first.
    EXPECT_EQ(valueOf(model, 0, "groupID").toString(), groups[0].id.toString(QUuid::WithoutBraces).toUpper());

    // The copies come as a model inside a role, handed over as a QObject pointer. The cast gives
    // null if the role holds anything else.
    auto* copies = qobject_cast<DuplicateTrackListModel*>(valueOf(model, 1, "tracks").value<QObject*>());
    ASSERT_NE(copies, nullptr);
    QAbstractItemModelTester copiesTester(copies, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(copies->count(), 3);
    const AudioTrack& first = groups[1].tracks[0];
    EXPECT_TRUE(valueOf(*copies, 0, "isKept").toBool());
    EXPECT_FALSE(valueOf(*copies, 1, "isKept").toBool());
    EXPECT_FALSE(valueOf(*copies, 2, "isKept").toBool());
    EXPECT_EQ(valueOf(*copies, 0, "title").toString(), first.title);
    EXPECT_EQ(valueOf(*copies, 0, "path").toString(), first.url.toLocalFile());
    EXPECT_EQ(valueOf(*copies, 0, "qualityPill").toString(), first.shortQualityPill());
    EXPECT_EQ(valueOf(*copies, 0, "isHiRes").toBool(), first.isHiRes());
    EXPECT_EQ(valueOf(*copies, 0, "isLossless").toBool(), first.isLossless());
    EXPECT_EQ(valueOf(*copies, 2, "sizeText").toString(), QStringLiteral("700 B"));

    EXPECT_EQ(model.group(1), groups[1]);
    // A row past the end gives an empty optional, as does row 0 once the list has been emptied
    // below.
    EXPECT_FALSE(model.group(2));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The same groups with the same ids count as no change, so an open view keeps its place.
    model.setGroups(groups);
    EXPECT_EQ(resets.size(), 0);
    model.setGroups({});
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.count(), 0);
    EXPECT_FALSE(model.group(0));
}

// The model of a group's copies is made on first request, kept for later requests, and thrown away
// when new groups arrive.
TEST(DuplicateGroupListModelTest, aGroupsCopiesAreListedOnceAskedForAndGoWithTheScanTheyCameFrom)
{
    DuplicateGroupListModel model;
    const QList<DuplicateTrackGroup> groups = {
        groupOf(DuplicateMatchKind::exactSHA256, QStringLiteral("first"), {10, 20}),
        groupOf(DuplicateMatchKind::metadataFuzzy, QStringLiteral("second"), {30, 40, 50}),
        groupOf(DuplicateMatchKind::metadataFuzzy, QStringLiteral("third"), {60, 70}),
    };
    model.setGroups(groups);
    // Reads the role just as a card does, and that reading is what creates the list.
    const auto copiesOf = [&](int row) {
        return qobject_cast<DuplicateTrackListModel*>(valueOf(model, row, "tracks").value<QObject*>());
    };
    // Finds the lists as QObject children of the model, so the counts here hold only while the
    // model is their parent.
    EXPECT_TRUE(model.findChildren<DuplicateTrackListModel*>().isEmpty()) << "no list before a card asks";

    // A QPointer turns null when its object is deleted, which lets the end of the test see whether
    // the old list is gone.
    QPointer<DuplicateTrackListModel> second = copiesOf(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(copiesOf(1), second) << "the same list for the same card";
    EXPECT_EQ(model.findChildren<DuplicateTrackListModel*>().size(), 1);

    struct RowCase {
        int row;
        int copies;
        std::int64_t lastSize;
    };
    // The groups have 2, 3 and 2 copies, so the count alone cannot tell the first from the third.
    // The size of the last copy can: 20, 50 or 70 bytes.
    for (const RowCase& c : {RowCase{0, 2, 20}, RowCase{1, 3, 50}, RowCase{2, 2, 70}}) {
        SCOPED_TRACE(c.row);
        DuplicateTrackListModel* copies = copiesOf(c.row);
        ASSERT_NE(copies, nullptr);
        ASSERT_EQ(copies->count(), c.copies);
        EXPECT_EQ(valueOf(*copies, c.copies - 1, "sizeText").toString(), QStringLiteral("%1 B").arg(c.lastSize));
    }

    // A new scan: the old lists go once the views are done with them; a card of the new result lists its
    // own copies.
    const QList<DuplicateTrackGroup> rescan = {groupOf(DuplicateMatchKind::metadataFuzzy, QStringLiteral("new"), {5, 6, 7, 8})};
    model.setGroups(rescan);
    // Objects given to deleteLater() go when their DeferredDelete event is handled. No event loop
    // runs in this test, so the event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    // Row 0 had a list before the new scan as well. Four copies instead of two show that it was
    // not reused.
    DuplicateTrackListModel* fresh = copiesOf(0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->count(), 4);
    // The three lists of the old groups are gone, and the one just asked for is the only child
    // left.
    EXPECT_EQ(model.findChildren<DuplicateTrackListModel*>().size(), 1);
}

} // namespace
