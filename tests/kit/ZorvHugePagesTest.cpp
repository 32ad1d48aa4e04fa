/*
 * Checks that a large memory block is advised for huge pages and a small one is left alone. The
 * advice has no visible effect on the data, so the test maps anonymous memory, calls the function
 * and reads the kernel's flags for that mapping from /proc/self/smaps.
 */
#include "kit/process/ZorvHugePages.h"

#include <QFile>
#include <QStringList>

#include <cstdint>

#include <gtest/gtest.h>
#include <sys/mman.h>

namespace {

// The kernel's flags for the mapping that holds `address` ("hg": advised for huge pages).
QStringList mappingFlags(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        // A header such as "7f12a000-7f12c000 rw-p 00000000 00:00 0" has its first colon after the
        // first space; in an attribute line such as "Size: 4 kB" the colon comes first.
        if (dash > 0 && space > dash && line.indexOf(':') > space) { // a mapping's header line
            bool ok = false;
            const std::uintptr_t start = line.left(dash).toULongLong(&ok, 16);
            const std::uintptr_t end = line.mid(dash + 1, space - dash - 1).toULongLong(&ok, 16);
            // The end address is exclusive, so an address on a border belongs to the next mapping.
            inside = ok && start <= where && where < end;
        } else if (inside && line.startsWith("VmFlags:")) {
            return QString::fromLatin1(line.mid(8)).split(u' ', Qt::SkipEmptyParts);
        }
    }
    return {};
}

struct Mapping {
    explicit Mapping(std::size_t bytes)
        : bytes(bytes)
        , data(::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
    }
    ~Mapping() { ::munmap(data, bytes); }
    std::size_t bytes;
    void* data;
};

} // namespace

TEST(ZorvHugePages, advisesTheWholeHugePagesOfALargeBlockOnly)
{
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage")))
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    const std::size_t megabyte = std::size_t(1) << 20;
    const struct {
        std::size_t bytes;
        bool advised;
    } cases[] = {
        {16 * megabyte, true},
        {megabyte, false}, // holds no whole huge page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const Mapping block(c.bytes);
        ASSERT_NE(block.data, MAP_FAILED);
        // A fresh mapping must start without the flag, or finding it later would prove nothing.
        ASSERT_FALSE(mappingFlags(block.data).contains(QStringLiteral("hg")));
        zorvPreferHugePages(block.data, block.bytes);
        // Looks at the middle because advice on part of a mapping splits it: the start may lie
        // before the first whole huge page and stay unflagged.
        const char* const middle = static_cast<const char*>(block.data) + c.bytes / 2;
        EXPECT_EQ(mappingFlags(middle).contains(QStringLiteral("hg")), c.advised);
    }
}
