#pragma once

// Large libraries are millions of small allocations; on Linux the page faults of a fresh
// heap cost more than decoding them (measured: loading 100,000 items 2.2 s with 4 KiB
// pages, 0.62 s with transparent huge pages). glibc backs its heap with huge pages only
// when its tunable is set before the process starts, so the first call re-executes the
// program once with it set. Does nothing elsewhere, or when re-executing is impossible.
void useHugePagesForHeap(char **argv);

// Caps glibc's heap arenas. Loading and indexing a library run on every core at once, and by
// default each of those threads gets an arena of its own, which keeps what it freed as
// resident memory (measured at 100,000 items: about 30 MiB more at the peak than with four).
// Four keep the parallel load as fast. Keeps a cap the user set; does nothing elsewhere.
void limitHeapArenas();

// Hands the heap's free pages back to the system. glibc keeps what a burst of work freed
// (the library file's decoding, the search index's folding on the thread pool's arenas)
// as resident memory until something asks for it back. Does nothing elsewhere.
void releaseFreeHeap();
