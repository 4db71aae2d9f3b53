/*
 * Formats printf-style messages and passes those at or above the minimum level to the installed
 * sink, or to stderr when there is none. One mutex guards sink, level and output, so threads can
 * log and reconfigure at once.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

std::mutex g_logMutex;
std::function<void(LogLevel, const std::string&)> g_sink;
LogLevel g_minLevel = LogLevel::Info;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void SetLogSink(std::function<void(LogLevel, const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_sink = std::move(sink);
}

void SetLogLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_minLevel = level;
}

void LogLine(LogLevel level, const char* fmt, ...) {
  char buffer[1024];
  va_list args;
  // Longer messages are cut to 1023 characters and a terminating zero.
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  // Log lines may come from the HTTP worker as well as the engine's thread.
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (level < g_minLevel) return;
  if (g_sink) {
    // Runs with the mutex held, which is not recursive: a sink must not log or call the setters.
    g_sink(level, buffer);
  } else {
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), buffer);
  }
}

}  // namespace eng
