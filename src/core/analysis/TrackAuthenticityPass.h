#pragma once

#include "core/analysis/AudioAuthenticityAnalyzer.h"
#include "core/model/AudioTrack.h"

#include <QList>
#include <QString>

#include <functional>

// Brings the authenticity reports of library tracks up to date: every track without a report, or whose
// file has another size or modification time than the report was made from, is analysed again, several
// at a time. A file that cannot be analysed loses its report and is listed as a failure.
//
// run() blocks the calling thread until every track is done; call it from a worker, never the GUI thread.
class TrackAuthenticityPass {
public:
    struct Failure {
        QString path;
        QString description;
    };
    struct Outcome {
        int analysed = 0;  // tracks analysed now (failures included)
        int current = 0;   // tracks whose report was still current
        QList<Failure> failures;
    };
    // Called after each analysed file (the tracks of a CUE sheet share one) with the count so far, from the worker that finished it; calls
    // never overlap.
    using Progress = std::function<void(int done, int total, const QString& path)>;

    explicit TrackAuthenticityPass(AudioAuthenticityAnalyzer analyzer = {}, int threadCount = 0);

    Outcome run(QList<AudioTrack>& tracks, const Progress& progress = {}) const;

    // For a pass run on a copy of the library, brought into the library as it is afterwards: each
    // `analysed` track's report (or its lack, for a file that failed) goes to `library`'s track of the
    // same file, unless that record was read from the file anew since the copy was taken. Returns how
    // many tracks changed.
    static int storeReports(QList<AudioTrack>& library, const QList<AudioTrack>& analysed);

private:
    AudioAuthenticityAnalyzer m_analyzer;
    int m_threadCount;
};
