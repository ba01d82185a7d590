#pragma once

// Large libraries are millions of small allocations; on Linux the page faults of a fresh
// heap cost more than decoding them (measured: loading 100,000 items 2.2 s with 4 KiB
// pages, 0.62 s with transparent huge pages). glibc backs its heap with huge pages only
// when its tunable is set before the process starts, so the first call re-executes the
// program once with it set. Does nothing elsewhere, or when re-executing is impossible.
void useHugePagesForHeap(char **argv);

// Hands the heap's free pages back to the system. glibc keeps what a burst of work freed
// (the library file's decoding, the search index's folding on the thread pool's arenas)
// as resident memory until something asks for it back. Does nothing elsewhere.
void releaseFreeHeap();
