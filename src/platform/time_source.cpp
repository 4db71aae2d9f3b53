#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <utility>

#include "engine/net/http_client.h"
#include "platform/platform_bridge.h"
#include "platform/time_source.h"

#ifndef POCKET_TIME_URL
#define POCKET_TIME_URL ""
#endif

namespace {

std::string& NetworkTimeUrl() {
  static std::string url = POCKET_TIME_URL;
  return url;
}

// The start-up time request of the process. Its answer goes to gMain, so a
// response that arrives after the bridge is gone reaches nobody.
eng::HttpRequestHandle& TimeRequest() {
  static eng::HttpRequestHandle request;
  return request;
}

// Where the "Date:" field starts: a header line whose name is "date" in any
// case (field names are case-insensitive; HTTP/2 servers send "date:"), at
// the start of the text or of a line. npos when there is none.
size_t FindDateField(const std::string& text) {
  static constexpr char kName[] = "date:";
  constexpr size_t kLength = sizeof kName - 1;
  for (size_t at = 0; at + kLength <= text.size(); ++at) {
    if (at > 0 && text[at - 1] != '\n') continue;
    if (strncasecmp(text.c_str() + at, kName, kLength) == 0) return at;
  }
  return std::string::npos;
}

}  // namespace

void SetNetworkTimeUrl(const std::string& url) { NetworkTimeUrl() = url; }

const std::string& GetNetworkTimeUrl() { return NetworkTimeUrl(); }

uint32_t HostMillisecondTextToSeconds(const std::string& text) {
  long long ms = std::strtoll(text.c_str(), nullptr, 10);
  if (ms <= 0) return 0;
  return static_cast<uint32_t>(ms / 1000);
}

bool ParseHttpDateHeader(const char* headers, size_t length, uint32_t& seconds) {
  if (!headers || length == 0) return false;
  std::string text(headers, strnlen(headers, length));

  // Date: Sun, 06 Nov 1994 08:49:37 GMT
  // D    D+5 D+11         D+18
  size_t d = FindDateField(text);
  if (d == std::string::npos) return false;
  size_t gmt = text.find("GMT", d);
  if (gmt == std::string::npos) return false;
  if (text.size() <= d + 10 || text[d + 9] != ',' || text[d + 10] != ' ') return false;
  // Day, month, year and time end at the space before "GMT".
  if (gmt < d + 12 || gmt - 1 - (d + 11) != 20) return false;
  std::string stamp = text.substr(d + 11, 20);

  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(stamp.c_str(), "%02d", &day) != 1) return false;
  if (std::sscanf(stamp.c_str() + 7, "%04d %02d:%02d:%02d", &year, &hour, &minute, &second) != 4) {
    return false;
  }
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  for (int m = 0; m < 12; ++m) {
    if (stamp.compare(3, 3, kMonths[m]) == 0) month = m;
  }

  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = 0;
  // The header is in GMT, so it is converted as UTC whatever the device's
  // time zone, like the host's network clock.
  time_t value = timegm(&fields);
  if (value <= 0 || value > static_cast<time_t>(UINT32_MAX)) return false;
  seconds = static_cast<uint32_t>(value);
  return true;
}

uint32_t IPlatformBridge::PlatformGetMachineRealTime() {
  std::optional<HostResult> text =
      CallHost(kHostEngineActive, "getElapsedRealtime", "()Ljava/lang/String;");
  if (!text || !std::holds_alternative<std::string>(*text)) return 0;
  return HostMillisecondTextToSeconds(std::get<std::string>(*text));
}

uint32_t IPlatformBridge::PlatformGetNetworkTime() {
  std::optional<HostResult> text =
      CallHost(kHostEngineActive, "getCurrentNetworkTime", "()Ljava/lang/String;");
  if (!text || !std::holds_alternative<std::string>(*text)) return 0;
  return HostMillisecondTextToSeconds(std::get<std::string>(*text));
}

uint32_t IPlatformBridge::GetMachineTime() {
  SycnMachineTime();
  return PlatformGetMachineRealTime();
}

uint32_t IPlatformBridge::GetNetworkTime() {
  // The host is asked until it answers once; then network time follows the
  // machine clock for the rest of the run.
  if (m_nNetworkTimeBase == 0) {
    m_nNetworkTimeBase = PlatformGetNetworkTime();
    m_nMachineTimeAtBase = PlatformGetMachineRealTime();
    if (m_nNetworkTimeBase == 0) return 0;
  }
  return m_nNetworkTimeBase + (PlatformGetMachineRealTime() - m_nMachineTimeAtBase);
}

void IPlatformBridge::StartupGetNetwrokTime() {
  const std::string& url = GetNetworkTimeUrl();
  if (url.empty()) return;
  eng::HttpRequest request;
  request.url = url;
  request.tag = "time";
  request.timeoutSeconds = 10.f;
  request.maxBodyBytes = 1u << 20;
  // Answered on the engine's thread, at a later frame.
  TimeRequest() = eng::HttpClient::Instance().Get(std::move(request), [](const eng::HttpResponse& response) {
    // Any HTTP answer carries the server's date, an error page too.
    if (gMain && response.statusCode != 0) {
      gMain->onHttpRequestRptTime(response.headers.data(), response.headers.size());
    }
  });
}

void IPlatformBridge::onHttpRequestRptTime(const char* headers, size_t length) {
  uint32_t seconds = 0;
  if (!ParseHttpDateHeader(headers, length, seconds)) return;
  m_nNetworkTimeBase = seconds;
  m_nMachineTimeAtBase = PlatformGetMachineRealTime();
}
