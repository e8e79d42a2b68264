#pragma once
// How long a connection may take over each part of its life, and how many of
// them one peer and all peers together may hold. The defaults are the
// production ones; tests shorten the deadlines so that they need not wait for
// them.
#include <chrono>
#include <cstddef>

namespace server {

struct ConnectionLimits {
  // A kept-alive connection between two requests, before the first byte of
  // the next one.
  std::chrono::milliseconds idle{1000};
  // A whole request header: counted from accept for a connection's first
  // request (a client may take its time to send it), from the first byte for
  // the requests that follow on a kept-alive connection.
  std::chrono::milliseconds header{20000};
  // A whole body, counted from the end of its header, plus one second for
  // every `bodyRate` bytes received: a body that keeps up that average rate is
  // never cut, a trickling one is cut after `body`.
  std::chrono::milliseconds body{20000};
  std::size_t bodyRate = 32 * 1024;
  std::size_t maxBody = 16 * 1024 * 1024;  // larger bodies are refused with 413
  // Request bodies held in memory at once, from one peer address and from all
  // peers together. A body that would pass either is refused with 503 and
  // Retry-After before any of it is taken.
  std::size_t bodyMemoryPerPeer = 64 * 1024 * 1024;
  std::size_t bodyMemory = 128 * 1024 * 1024;
  // Sending an answer: a peer that takes none of it for this long is cut; one
  // that reads gets one more second for every `bodyRate` bytes it has taken.
  // A connection's next request is not answered before its last answer is out.
  std::chrono::milliseconds write{5000};
  // Connections open at once from one peer address and from all peers. A
  // connection beyond its address's share is closed as soon as it is
  // accepted. One that finds the table full takes the place of a connection
  // still waiting for a whole request (a half-sent header or body, or an idle
  // kept-alive one): the longest waiting of the address holding the most
  // connections. The share is a sixteenth of the total: an app opens a
  // connection per request, so an address with a few dozen apps behind it
  // has room, while no fewer than sixteen addresses can fill the table, and a
  // full table still lets in whoever comes next.
  int perPeer = 128;
  int total = 2048;
  // Making room passes over a connection accepted less than this ago that
  // has sent nothing yet, while others can make it: its request is most
  // likely on its way.
  std::chrono::milliseconds firstBytesGrace{1000};
  int workers = 0;  // 0: sized to the machine
};

}  // namespace server
