#include "kit/checksum/ZorvIdenticalFileDigests.h"

#include "kit/checksum/ZorvSha256Hasher.h"
#include "kit/files/ZorvFileDescriptor.h"

#include <QFile>
#include <QThread>

#include <xxhash.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_map>

namespace {

// One version of a file: a file replaced or rewritten between two of its chunks no longer counts as read.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileVersion&) const = default;
};

struct Member {
    QByteArray path;
    std::size_t set = 0;
    std::size_t index = 0;
    std::optional<FileVersion> version; // touched only by the worker holding the member's run
};

// Files whose contents agree on their first `offset` bytes; `hasher` has digested those bytes.
struct Run {
    std::vector<Member*> members;
    ZorvSha256Hasher hasher;
    std::int64_t offset = 0;
};

struct Chunk {
    explicit Chunk(std::int64_t capacity) : bytes(static_cast<std::size_t>(capacity)) {}

    bool sameBytes(const Chunk& other) const
    {
        return length == other.length && std::memcmp(bytes.data(), other.bytes.data(), static_cast<std::size_t>(length)) == 0;
    }

    std::vector<char> bytes;
    std::int64_t length = 0;
};

// Fills the chunk from offset (less only at the end of the file). False when the file cannot be opened or
// read, or is no longer the version its earlier chunks came from. Each call opens the file anew, so a
// set of thousands of files never holds thousands of descriptors.
bool readChunk(Member& member, std::int64_t offset, Chunk& chunk)
{
    const ZorvFileDescriptor file(::open(member.path.constData(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!file.isValid() || ::fstat(file.get(), &status) != 0)
        return false;
    const FileVersion version{status.st_dev, status.st_ino, status.st_size,
                              static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
    if (member.version && *member.version != version)
        return false;
    member.version = version;

    const auto capacity = static_cast<std::int64_t>(chunk.bytes.size());
    std::int64_t filled = 0;
    while (filled < capacity) {
        const ssize_t read = ::pread(file.get(), chunk.bytes.data() + filled, static_cast<std::size_t>(capacity - filled),
                                     static_cast<off_t>(offset + filled));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return false;
        if (read == 0)
            break;
        filled += read;
    }
    chunk.length = filled;
    return true;
}

// Runs still to be split, last in first out, so that a set is finished before many others are begun.
// take() waits while the stack is empty and another worker may still push; it returns nothing once all
// work is done. Every taken run must be followed by finished().
class RunStack {
public:
    void push(Run run)
    {
        const std::scoped_lock lock(m_mutex);
        m_runs.push_back(std::move(run));
        m_changed.notify_one();
    }

    std::optional<Run> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_runs.empty() || m_working == 0; });
        if (m_runs.empty())
            return std::nullopt;
        ++m_working;
        Run run = std::move(m_runs.back());
        m_runs.pop_back();
        return run;
    }

    void finished()
    {
        const std::scoped_lock lock(m_mutex);
        if (--m_working == 0 && m_runs.empty())
            m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Run> m_runs;
    int m_working = 0;
};

// How the files of a run compare with its first file at one offset: those with the same chunk, and the
// others by a fast checksum of theirs.
struct Comparison {
    std::vector<Member*> same;
    std::unordered_map<XXH64_hash_t, std::vector<Member*>> different;

    void absorb(Comparison&& other)
    {
        same.insert(same.end(), other.same.begin(), other.same.end());
        for (auto& [checksum, members] : other.different) {
            std::vector<Member*>& into = different[checksum];
            into.insert(into.end(), members.begin(), members.end());
        }
    }
};

Comparison compareWith(const Chunk& first, std::span<Member* const> members, std::int64_t offset, Chunk& scratch)
{
    Comparison comparison;
    for (Member* member : members) {
        if (!readChunk(*member, offset, scratch))
            continue;
        if (scratch.sameBytes(first))
            comparison.same.push_back(member);
        else
            comparison.different[XXH3_64bits(scratch.bytes.data(), static_cast<std::size_t>(scratch.length))].push_back(member);
    }
    return comparison;
}

// One worker's share: splits a run by the content of its next chunk, with two chunk buffers of its own.
class RunSplitter {
public:
    RunSplitter(std::int64_t chunkSize, std::size_t cores, RunStack& stack,
                std::vector<ZorvIdenticalFileDigests::Digests>& digests)
        : m_first(chunkSize), m_other(chunkSize), m_cores(cores), m_stack(stack), m_digests(digests)
    {
    }

    void split(const Run& run)
    {
        std::vector<std::vector<Member*>> pending{run.members};
        while (!pending.empty()) {
            const std::vector<Member*> members = std::move(pending.back());
            pending.pop_back();
            // Most often every file agrees with the first one; those that do not are told apart by a
            // fast checksum of their chunk, and only files with equal checksums are read again and
            // compared among themselves. A file alone with its checksum is unlike every other.
            auto first = members.begin();
            while (first != members.end() && !readChunk(**first, run.offset, m_first))
                ++first;
            if (first == members.end())
                continue;
            Comparison comparison = compareWithFirst({std::next(first), members.end()}, run.offset);
            comparison.same.insert(comparison.same.begin(), *first);
            if (comparison.same.size() >= 2)
                carryOn(std::move(comparison.same), run);
            for (auto& [checksum, group] : comparison.different) {
                if (group.size() >= 2)
                    pending.push_back(std::move(group));
            }
        }
    }

private:
    // Fewer files than this per thread are compared on this one: a thread is worth starting only for
    // tens of megabytes of reading.
    static constexpr std::size_t filesPerHelper = 32;

    // A run of many files (the same recording in hundreds of takes of one length) would keep one core
    // busy while the others wait for it, so its files are compared with the first on every core.
    Comparison compareWithFirst(std::span<Member* const> members, std::int64_t offset)
    {
        const std::size_t slices = std::clamp<std::size_t>(members.size() / filesPerHelper, 1, m_cores);
        if (slices == 1)
            return compareWith(m_first, members, offset, m_other);
        const std::size_t sliceSize = (members.size() + slices - 1) / slices;
        const auto slice = [&](std::size_t index) {
            return members.subspan(index * sliceSize, std::min(sliceSize, members.size() - index * sliceSize));
        };
        std::vector<std::optional<Comparison>> results(slices);
        {
            std::vector<std::jthread> helpers;
            for (std::size_t index = 1; index < slices; ++index) {
                helpers.emplace_back([&, index] {
                    try {
                        Chunk scratch(static_cast<std::int64_t>(m_other.bytes.size()));
                        results[index] = compareWith(m_first, slice(index), offset, scratch);
                    } catch (const std::exception&) {
                        // Out of memory: these files take no part.
                    }
                });
            }
            results[0] = compareWith(m_first, slice(0), offset, m_other);
        }
        Comparison all;
        for (std::optional<Comparison>& result : results) {
            if (result)
                all.absorb(std::move(*result));
        }
        return all;
    }

    // The files in `same` share m_first as their next chunk: hash it once, then finish or go on together.
    void carryOn(std::vector<Member*> same, const Run& run)
    {
        ZorvSha256Hasher hasher = run.hasher;
        hasher.update(m_first.bytes.data(), static_cast<std::size_t>(m_first.length));
        if (m_first.length < static_cast<std::int64_t>(m_first.bytes.size())) {
            const QString digest = hasher.finishHex();
            for (const Member* member : same)
                m_digests[member->set][member->index] = digest;
        } else {
            m_stack.push(Run{std::move(same), std::move(hasher), run.offset + m_first.length});
        }
    }

    Chunk m_first;
    Chunk m_other;
    std::size_t m_cores;
    RunStack& m_stack;
    std::vector<ZorvIdenticalFileDigests::Digests>& m_digests;
};

} // namespace

std::vector<ZorvIdenticalFileDigests::Digests> ZorvIdenticalFileDigests::of(const std::vector<QList<ZorvFilePath>>& sets,
                                                                            std::int64_t chunkSize)
{
    std::vector<Digests> digests;
    digests.reserve(sets.size());
    std::size_t memberCount = 0;
    for (const QList<ZorvFilePath>& set : sets) {
        digests.emplace_back(static_cast<std::size_t>(set.size()));
        memberCount += set.size() >= 2 ? static_cast<std::size_t>(set.size()) : 0;
    }
    if (memberCount == 0)
        return digests;

    std::vector<Member> members;
    members.reserve(memberCount);
    RunStack stack;
    for (std::size_t set = sets.size(); set-- > 0;) {
        if (sets[set].size() < 2)
            continue;
        Run run;
        for (qsizetype index = 0; index < sets[set].size(); ++index) {
            members.push_back(Member{sets[set][index].native(), set, static_cast<std::size_t>(index), {}});
            run.members.push_back(&members.back());
        }
        stack.push(std::move(run));
    }

    const std::int64_t chunk = std::max<std::int64_t>(chunkSize, 1);
    const auto cores = static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 1));
    const auto work = [&] {
        RunSplitter splitter(chunk, cores, stack, digests);
        while (const std::optional<Run> run = stack.take()) {
            try {
                splitter.split(*run);
            } catch (const std::exception&) {
                // Out of memory or no SHA-256: the files of this run get no digest and so take no part.
            }
            stack.finished();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < cores; ++i)
            threads.emplace_back(work);
        work();
    }
    return digests;
}
