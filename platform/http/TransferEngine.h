#pragma once
// The HTTP transfer engine as CurlTransfer sees it: libcurl (with OpenSSL and
// the libraries it pulls in) lives in a module of its own, orvane_curl.so,
// that CurlTransfer loads the first time a transfer goes out. Nothing else
// links libcurl, so a launch maps and relocates none of those libraries
// before its first frame.
//
// The module is looked for in the folder named by ORVANE_MODULE_DIR when that
// is set, else in "modules" beside the executable, then in the build's module
// folder. Its one exported C function, orvane_transfer_engine(), returns the
// table below; both sides are built from this header, so the table carries
// C++ and Qt types.

#include "http/CurlTransfer.h"

namespace http {

inline constexpr int kTransferEngineVersion = 1;
inline constexpr char kTransferEngineModule[] = "orvane_curl";
inline constexpr char kTransferEngineSymbol[] = "orvane_transfer_engine";

struct TransferEngine {
  int version;  // kTransferEngineVersion of the module's build
  // Starts transfer `id` (chosen by the caller, never reused) on the main
  // thread; `done` runs exactly once, later, on the main thread, unless the
  // transfer is cancelled first.
  void (*start)(quint64 id, const QByteArray& method, const QByteArray& encodedUrl,
                const QList<CurlTransfer::Header>& headers, const QByteArray& body,
                const CurlTransfer::Options& options, std::function<void(const CurlTransfer::Result&)> done);
  // Ends transfer `id` if it is still running; its `done` never runs.
  void (*cancel)(quint64 id);
};

}  // namespace http
