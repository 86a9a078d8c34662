/*
 * Walks two JSON dumps side by side and collects where they disagree, allowing floats a tolerance.
 * Compare removes the excluded fields from copies and starts the recursive Walk, which reports
 * through Differ. Counts, messages and the largest gap add up over successive calls on one object.
 */
#include "app/DumpComparison.h"

#include <algorithm>
#include <cmath>

#include "app/StateHash.h"

namespace app {
namespace {

bool IsHeading(const std::string& key) {
  return key.find("yaw") != std::string::npos || key.find("Yaw") != std::string::npos;
}

std::string Short(const nlohmann::json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

}  // namespace

void DumpComparison::Compare(const nlohmann::json& a, const nlohmann::json& b, const std::string& where) {
  where_ = where;
  nlohmann::json left = a, right = b;
  // Erased from both copies, so a field that only one side has is not reported either.
  for (const std::string& pointer : StateHash::Excluded()) {
    const nlohmann::json::json_pointer p(pointer);
    for (nlohmann::json* side : {&left, &right})
      if (side->contains(p)) side->at(p.parent_pointer()).erase(p.back());
  }
  Walk(left, right, "", "");
}

void DumpComparison::Differ(const std::string& pointer, const std::string& what) {
  ++count_;
  // The count goes on rising after the list is full at kKept entries.
  if (static_cast<int>(differences_.size()) < kKept) differences_.push_back(where_ + pointer + ": " + what);
}

void DumpComparison::Walk(const nlohmann::json& a, const nlohmann::json& b, const std::string& pointer,
                          const std::string& key) {
  // One float is enough to come here, so 1 against 1.0 is a gap of 0 and not a type mismatch.
  if (a.is_number_float() || b.is_number_float()) {
    if (!a.is_number() || !b.is_number()) return Differ(pointer, Short(a) + " vs " + Short(b));
    const double x = a.get<double>(), y = b.get<double>();
    double gap = std::fabs(x - y);
    if (IsHeading(key) && std::isfinite(gap)) {
      gap = std::fmod(gap, 360.0);
      // Takes the shorter way round: 359 against 1 is 358 apart, and min(358, 2) gives 2.
      gap = std::min(gap, 360.0 - gap);
    }
    if (std::isnan(x) && std::isnan(y)) gap = 0.0;
    // Negated so that a NaN on one side only, whose gap is NaN, counts as a difference.
    if (!(gap <= tolerance_)) return Differ(pointer, Short(a) + " vs " + Short(b) + " (off by " + std::to_string(gap) + ")");
    if (gap > largest_) {
      largest_ = gap;
      largestAt_ = where_ + pointer;
    }
    return;
  }
  if (a.type() != b.type()) return Differ(pointer, Short(a) + " vs " + Short(b));
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      const std::string p = pointer + "/" + it.key();
      if (!b.contains(it.key())) Differ(p, "only in the first");
      else Walk(it.value(), b.at(it.key()), p, it.key());
    }
    for (auto it = b.begin(); it != b.end(); ++it)
      if (!a.contains(it.key())) Differ(pointer + "/" + it.key(), "only in the second");
    return;
  }
  if (a.is_array()) {
    if (a.size() != b.size())
      return Differ(pointer, std::to_string(a.size()) + " entries vs " + std::to_string(b.size()));
    // Entries of a list of headings are headings too ("yaw": [..]); their own index is no name.
    for (size_t i = 0; i < a.size(); ++i) Walk(a[i], b[i], pointer + "/" + std::to_string(i), key);
    return;
  }
  if (a != b) Differ(pointer, Short(a) + " vs " + Short(b));
}

}  // namespace app
