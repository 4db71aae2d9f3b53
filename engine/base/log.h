#pragma once
// Tagged log lines and explained asserts.
//
// The engine logs one line per problem, with a level and a tag taken from the
// message itself ("files: cannot open %s"). Lines go to stderr; tests can
// install a sink to capture them. The game logs one thing only: a profile
// that cannot be saved, once a run.

#include <cassert>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warn, Error };

// Replaces the sink (stderr by default). An empty function restores stderr.
void SetLogSink(std::function<void(LogLevel, const std::string&)> sink);
// Lines below this level are dropped. Default: Info.
void SetLogLevel(LogLevel level);
void LogLine(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace eng

#define ENG_LOG_DEBUG(...) ::eng::LogLine(::eng::LogLevel::Debug, __VA_ARGS__)
#define ENG_LOG_INFO(...) ::eng::LogLine(::eng::LogLevel::Info, __VA_ARGS__)
#define ENG_LOG_WARN(...) ::eng::LogLine(::eng::LogLevel::Warn, __VA_ARGS__)
#define ENG_LOG_ERROR(...) ::eng::LogLine(::eng::LogLevel::Error, __VA_ARGS__)

// A programmer's mistake: ENG_ASSERT(dt >= 0.f && "frame delta must not be negative");
#define ENG_ASSERT(cond) assert(cond)
