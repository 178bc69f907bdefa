#pragma once

#include <QString>

#include <functional>

// The server's log: one line per connection and per failed request. Lines
// name what happened and to whom, never the arguments of a request (they may
// hold a password). Safe to call from any worker thread.
using ServerLogSink = std::function<void(const QString& line)>;

void ServerLog(const QString& line);
// Replaces where lines go (standard error with a time stamp by default); an
// empty sink restores the default. Tests capture lines this way.
void SetServerLogSink(ServerLogSink sink);
