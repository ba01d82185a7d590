#include "app/memory_tuning.h"

#include <cstdlib> // defines __GLIBC__

#if defined(__linux__) && defined(__GLIBC__)
#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>

void useHugePagesForHeap(char **argv)
{
    // Set once by us (or by the user): never loop, never override a user's choice.
    const char *current = std::getenv("GLIBC_TUNABLES");
    if (std::getenv("MIVORA_HEAP_TUNED") ||
        (current && std::strstr(current, "glibc.malloc.hugetlb")))
        return;
    std::string tunables = "glibc.malloc.hugetlb=1";
    if (current && *current)
        tunables = std::string(current) + ":" + tunables;
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    setenv("MIVORA_HEAP_TUNED", "1", 1);
    execv("/proc/self/exe", argv);
    // Still here: run as we are.
}

void limitHeapArenas()
{
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    if (std::getenv("MALLOC_ARENA_MAX") ||
        (tunables && std::strstr(tunables, "glibc.malloc.arena_max")))
        return;
    mallopt(M_ARENA_MAX, 4);
}

void releaseFreeHeap()
{
    malloc_trim(0);
}
#else
void limitHeapArenas() {}
void useHugePagesForHeap(char **) {}
void releaseFreeHeap() {}
#endif
