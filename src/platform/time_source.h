#pragma once
// The address of the start-up time request.
//
// When set, the bridge's StartupGetNetwrokTime sends one HTTP GET to it and
// the response's "Date:" header anchors the network time (the host's
// network clock still answers first if it answers before the response
// arrives, and the response then moves the anchor). Empty (the default) sends
// nothing. The build setting POCKET_TIME_URL gives the starting value; the
// launcher may replace it before the application is launched. Only http and
// https addresses are fetched.

#include <string>

void SetNetworkTimeUrl(const std::string& url);
const std::string& GetNetworkTimeUrl();
