#pragma once
// The contact sheet: every level layout drawn small on one picture, ten to
// a row (one chapter per row), for review.

#include <optional>
#include <string>
#include <vector>

#include "layout.h"

namespace levelgen {

// Layouts by level index; a missing level leaves its cell empty.
bool WriteContactSheet(const std::vector<std::optional<Layout>>& levels, const std::string& path);

}  // namespace levelgen
