#pragma once
// Waiting in tests for what no clock of the app drives: a reply from a server,
// a worker thread's result, a page the web engine loads. The condition is
// checked between rounds of event processing until it holds or the time-out
// passes. Timed behaviour of the app itself (toasts, countdowns, tickers) runs
// on base::ManualClock instead and needs no wait.
//
// Time-outs are std::chrono durations (write 5s, 300ms): they bound a wait
// for a condition and are reached only when that condition never comes.

#include <chrono>
#include <functional>

namespace test_support {

// The usual bound of a wait: a reply from a server on this machine, a worker
// thread's result.
inline constexpr std::chrono::milliseconds kWait{10000};
// The bound of a wait for the web engine: its first page starts its helper
// processes.
inline constexpr std::chrono::milliseconds kLongWait{30000};

// Processes events until `done()` holds; false if it still does not hold once
// `timeout` has passed.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWait);

}  // namespace test_support

// Every test waits with the one helper, under its plain name, and writes its
// time-outs as duration literals.
using test_support::kLongWait;
using test_support::kWait;
using test_support::waitFor;
using namespace std::chrono_literals;
