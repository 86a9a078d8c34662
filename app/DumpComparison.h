#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// How far apart the dumps of two runs of the same script are, for runs that need not agree to the
// last bit (the same game on two processors whose physics libraries round differently). A float
// may be off by up to the tolerance (headings, fields named *yaw*, measured round the circle);
// everything else must be equal: integers, strings, flags, list lengths, keys. The fields a state
// hash leaves out are left out here too.
class DumpComparison {
 public:
  explicit DumpComparison(double tolerance) : tolerance_(tolerance) {}

  // Compares one pair of dump records; `where` names them in the messages (a frame, a file).
  void Compare(const nlohmann::json& a, const nlohmann::json& b, const std::string& where = "");

  bool Within() const { return differences_.empty(); }
  // What is off by more than the tolerance or not equal, as "where/pointer: a vs b", in the order
  // found (the first ones of a long list only; `differenceCount` counts all).
  const std::vector<std::string>& differences() const { return differences_; }
  int differenceCount() const { return count_; }
  // The largest gap between two floats seen in any comparison, and where.
  double largestGap() const { return largest_; }
  const std::string& largestAt() const { return largestAt_; }

  static constexpr int kKept = 40;

 private:
  void Walk(const nlohmann::json& a, const nlohmann::json& b, const std::string& pointer, const std::string& key);
  void Differ(const std::string& pointer, const std::string& what);

  double tolerance_;
  std::string where_;
  std::vector<std::string> differences_;
  int count_ = 0;
  double largest_ = 0.0;
  std::string largestAt_;
};

}  // namespace app
