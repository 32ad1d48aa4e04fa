#include "app/controller/BackgroundThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int backgroundNice = 10;

} // namespace

void lowerCurrentThreadPriority()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    // On Linux the nice value belongs to the thread named by its id. A failure leaves the thread as it
    // was, which is only slower for the window, never wrong.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), backgroundNice);
}
