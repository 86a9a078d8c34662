// dump_compare A B TOLERANCE: compares two dump files of runs of the same script (one JSON state, or
// a --dump-every series of them, record by record). Exit 0 when every float is within TOLERANCE
// and everything else is equal, 1 when not, 2 on bad input. scripts/test-arm64 bounds the arm64
// run against the x86-64 one with it.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DumpComparison.h"

namespace {

bool ReadRecords(const std::string& path, std::vector<nlohmann::json>& out) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "dump_compare: cannot read " << path << "\n";
    return false;
  }
  int line = 0;
  for (std::string text; std::getline(in, text);) {
    ++line;
    if (text.empty()) continue;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      std::cerr << "dump_compare: " << path << ":" << line << ": not a dump record\n";
      return false;
    }
    out.push_back(std::move(j));
  }
  if (out.empty()) {
    std::cerr << "dump_compare: " << path << " holds no dump record\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: dump_compare A B TOLERANCE\n";
    return 2;
  }
  char* end = nullptr;
  const double tolerance = std::strtod(argv[3], &end);
  if (end == argv[3] || *end != '\0' || !(tolerance >= 0.0)) {
    std::cerr << "dump_compare: the tolerance '" << argv[3] << "' is not a number of 0 or more\n";
    return 2;
  }
  std::vector<nlohmann::json> a, b;
  if (!ReadRecords(argv[1], a) || !ReadRecords(argv[2], b)) return 2;
  app::DumpComparison comparison(tolerance);
  if (a.size() != b.size()) {
    std::cout << "dump_compare: " << a.size() << " records vs " << b.size() << "\n";
    return 1;
  }
  for (size_t i = 0; i < a.size(); ++i)
    comparison.Compare(a[i], b[i], "frame " + a[i].value("frame", nlohmann::json(i)).dump() + " ");
  std::cout << "dump_compare: " << a.size() << " records, largest float gap " << comparison.largestGap();
  if (!comparison.largestAt().empty()) std::cout << " at " << comparison.largestAt();
  std::cout << ", " << comparison.differenceCount() << " beyond " << tolerance << " or unequal\n";
  for (const std::string& d : comparison.differences()) std::cout << "  " << d << "\n";
  return comparison.Within() ? 0 : 1;
}
