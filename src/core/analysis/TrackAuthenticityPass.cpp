/*
 * Splits the tracks by whether the stored report still matches the file, then analyses the rest
 * with a small pool that includes the calling thread. Tracks are grouped by URL first, so the unit
 * of work is a file, while the outcome's analysed and current counts are in tracks. Results go
 * straight into the caller's list, and a separate merge step carries them by URL into another
 * list.
 */
#include "core/analysis/TrackAuthenticityPass.h"

#include "core/library/FileAttributeReader.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

TrackAuthenticityPass::TrackAuthenticityPass(AudioAuthenticityAnalyzer analyzer, int threadCount)
    : m_analyzer(analyzer)
    , m_threadCount(threadCount > 0 ? threadCount : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
{
}

TrackAuthenticityPass::Outcome TrackAuthenticityPass::run(QList<AudioTrack>& tracks, const Progress& progress) const
{
    Outcome outcome;
    std::vector<qsizetype> stale;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const AudioTrack& track = tracks.at(i);
        // The disk is read only for tracks that have a report. No report and no attributes both
        // end as nullopt, which sends the track to the stale list.
        const std::optional<FileAttributeReader::Attributes> file =
            track.authenticity ? FileAttributeReader::read(ZorvFilePath::fromUrl(track.url)) : std::nullopt;
        if (file && track.authenticity->isCurrentFor(file->size, file->modified))
            ++outcome.current;
        else
            stale.push_back(i);
    }
    outcome.analysed = static_cast<int>(stale.size());
    // The tracks of a CUE sheet share their image: it is analysed once and they all take its report.
    std::vector<std::vector<qsizetype>> files;
    // Maps a URL to its place in `files`. Stale tracks 0, 1, 2 with URLs A, B, A give the groups
    // {0, 2} and {1}.
    QHash<QUrl, std::size_t> fileOf;
    for (const qsizetype index : stale) {
        auto found = fileOf.constFind(tracks.at(index).url);
        if (found == fileOf.cend()) {
            found = fileOf.insert(tracks.at(index).url, files.size());
            files.emplace_back();
        }
        files[*found].push_back(index);
    }

    // Each worker writes only the tracks it took, through the list's own (detached) storage; `lock`
    // guards the failures and the progress calls.
    AudioTrack* const records = tracks.data();
    std::atomic<std::size_t> next = 0;
    std::mutex lock;
    int done = 0;
    const auto work = [&] {
        // The atomic increment hands each index out once. A worker stops when it draws a number
        // past the last group.
        for (std::size_t taken = next++; taken < files.size(); taken = next++) {
            const std::vector<qsizetype>& sharing = files[taken];
            const ZorvFilePath path = ZorvFilePath::fromUrl(records[sharing.front()].url);
            std::optional<AudioAuthenticityReport> report;
            std::optional<QString> failure;
            try {
                report = m_analyzer.analyze(path);
            } catch (const AudioAuthenticityAnalyzer::AnalysisError& error) {
                failure = error.description();
            }
            // After a failure `report` is still empty, so this also clears an outdated report.
            for (const qsizetype index : sharing)
                records[index].authenticity = report;
            const std::lock_guard guard(lock);
            if (failure)
                outcome.failures.append({path.displayText(), *failure});
            ++done;
            if (progress)
                progress(done, static_cast<int>(files.size()), path.displayText());
        }
    };
    std::vector<std::thread> workers;
    // The calling thread works too, hence the minus one: 8 threads and 3 files start 2 extra
    // workers. With no files this is -1 and none start.
    const int extra = std::min<int>(m_threadCount, static_cast<int>(files.size())) - 1;
    for (int i = 0; i < extra; ++i)
        workers.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must end before it returns.
    for (std::thread& worker : workers)
        worker.join();
    return outcome;
}

int TrackAuthenticityPass::storeReports(QList<AudioTrack>& library, const QList<AudioTrack>& analysed)
{
    // Holds pointers into `analysed`. Of several tracks with one URL, the last is used.
    QHash<QUrl, const AudioTrack*> analysedByUrl;
    analysedByUrl.reserve(analysed.size());
    for (const AudioTrack& track : analysed)
        analysedByUrl.insert(track.url, &track);
    int changed = 0;
    for (AudioTrack& track : library) {
        const AudioTrack* found = analysedByUrl.value(track.url);
        if (!found || found->authenticity == track.authenticity || !found->hasSameFileStateAs(track))
            continue;
        track.authenticity = found->authenticity;
        ++changed;
    }
    return changed;
}
