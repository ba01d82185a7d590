#pragma once

// Large libraries are millions of small allocations; on Linux the page faults of a fresh
// heap cost more than decoding them (measured: loading 100,000 items 2.2 s with 4 KiB
// pages, 0.62 s with transparent huge pages). glibc backs its heap with huge pages only
// when its tunable is set before the process starts, so the first call re-executes the
// program once with it set. Does nothing elsewhere, or when re-executing is impossible.
void useHugePagesForHeap(char **argv);
