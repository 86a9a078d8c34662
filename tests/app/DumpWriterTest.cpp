/*
 * Writes five records of one engine through the dump writer and reads the file back, to see which
 * sections each record holds. One section is marked static, the other is not, and both take their
 * values from local variables that the loop changes between records.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DumpWriter.h"
#include "engine/core/Engine.h"

namespace fs = std::filesystem;

namespace {

// Expects one JSON value per line; a blank or damaged line makes parse throw.
std::vector<nlohmann::json> ReadSeries(const fs::path& p) {
  std::vector<nlohmann::json> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// A series carries a static section in its first record and again only when it changed; every
// other section is in every record.
TEST(DumpSeries, StaticSectionsAreWrittenOnlyWhenTheyChange) {
  const fs::path file = fs::temp_directory_path() / ("citybreak-dumpseries-" + std::to_string(::getpid()) + ".jsonl");
  engine::Engine e;
  int layout = 1, moving = 0;
  // Captured by reference, so each record sees the value of layout at the time it is written.
  e.RegisterDumpSection("world", [&] { return nlohmann::json{{"layout", layout}}; });
  e.SetDumpSectionStatic("world");
  e.RegisterDumpSection("player", [&] { return nlohmann::json{{"x", moving}}; });

  app::DumpWriter dump;
  std::string err;
  ASSERT_TRUE(dump.Open(file.string(), err)) << err;
  for (int i = 0; i < 5; ++i) {
    if (i == 3) layout = 2;  // a new scene, another city
    moving = i;
    dump.WriteRecord(e);
  }
  ASSERT_TRUE(dump.Finish(err)) << err;
  std::vector<nlohmann::json> rec = ReadSeries(file);
  // Removed before the checks, so a failed ASSERT leaves no file behind.
  fs::remove(file);
  ASSERT_EQ(rec.size(), 5u);
  // layout goes from 1 to 2 at i == 3, so only records 0 and 3 hold it.
  const bool hasWorld[] = {true, false, false, true, false};
  for (size_t i = 0; i < rec.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rec[i].contains("world"), hasWorld[i]);
    EXPECT_EQ(rec[i]["player"]["x"], static_cast<int>(i));
    EXPECT_TRUE(rec[i].contains("frame"));
  }
  EXPECT_EQ(rec[0]["world"]["layout"], 1);
  EXPECT_EQ(rec[3]["world"]["layout"], 2);
}

}  // namespace
