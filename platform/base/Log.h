#pragma once
// The console log. Lines go to standard error; tests may add a sink to see them.

#include <QString>

#include <functional>

namespace base {

void log(const QString& line);

// Adds a receiver of every logged line; returns an id for removeLogSink.
int addLogSink(std::function<void(const QString&)> sink);
void removeLogSink(int id);

}  // namespace base
