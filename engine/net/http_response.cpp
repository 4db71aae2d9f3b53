/*
 * Turns an error kind into its short name and finds single values in a response's raw header
 * block. Both work only on their arguments and the response itself, so they need no client or
 * running transfer.
 */
#include "engine/net/http_client.h"

#include <algorithm>
#include <cctype>
#include <string_view>

// The parts of the HTTP client that do not depend on how a transfer is made
// (libcurl on the desktop, fetch in the browser).

namespace eng {

const char* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None: return "none";
    case HttpError::Status: return "status";
    case HttpError::Timeout: return "timeout";
    case HttpError::TooLarge: return "too large";
    case HttpError::InvalidUrl: return "invalid url";
    case HttpError::Network: return "network";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn about a kind left out.
  return "?";
}

// Lines without a colon, such as the status line, never match. An absent name and a header with a
// blank value both give an empty string.
std::string HttpResponse::GetHeader(const std::string& name) const {
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find('\n', start);
    if (end == std::string::npos) end = headers.size();
    std::string_view line(headers.data() + start, end - start);
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon == name.size() &&
        std::equal(name.begin(), name.end(), line.begin(),
                   [&](char a, char b) { return lower(a) == lower(b); })) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
      }
      return std::string(value);
    }
    start = end + 1;
  }
  return {};
}

}  // namespace eng
