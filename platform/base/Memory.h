#pragma once
// Keeping the memory the allocator holds near what is in use. glibc's
// allocator gives each thread that allocates its own heap ("arena"): the
// thread pool's drawing and decoding threads each kept a heap of freed holes
// between live blocks (a feed scrolled through 1,000 cards with photos: nine
// heaps, 76 MB of them, 41 MB in use), and a free never trims them. It also
// serves a large block from such holes before giving it a mapping of its own,
// and raises that threshold after each large free.

namespace base {

// At start-up, before any thread: one heap for all threads (the pool's work
// is short and its threads few; they share and reuse the freed memory), blocks
// from 128 KiB up (decoded pictures, drawn cards) with a mapping of their own
// when the heap has no room (returned to the system when freed), the top of
// the heap trimmed from 128 KiB free up (no effect outside glibc); and
// background work (decoding pictures, blurring, laying out cards) on at most
// four threads, as many as a phone gives an app: a pool as wide as a
// desktop's cores only adds idle workers, each keeping its stack after a
// burst.
void limitRetainedMemory();

}  // namespace base
