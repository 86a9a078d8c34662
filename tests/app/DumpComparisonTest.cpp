/*
 * Checks how two JSON dumps are compared: floats may differ by a tolerance, headings are measured
 * round the circle, machine-dependent sections are skipped and the rest must be equal. A table of
 * JSON pairs goes through a fresh comparison per row. The other tests feed one comparison several
 * records or one long list, to check what it gathers: the largest gap within tolerance, the count
 * of differences and the first few texts.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/DumpComparison.h"

namespace {

using nlohmann::json;

struct Case {
  const char* name;
  const char* a;
  const char* b;
  bool within;
  // Searched for anywhere in the message, so a row may give just the path; rows that are within
  // leave it empty and it is not read.
  const char* reported;  // a text the first difference holds, when not within
};

// Floats bend by the tolerance (0.5 here); nothing else does.
const Case kCases[] = {
    {"same", R"({"player": {"position": [1.0, 2.0, 3.0], "hp": 100}})",
     R"({"player": {"position": [1.0, 2.0, 3.0], "hp": 100}})", true, ""},
    {"floats within", R"({"player": {"position": [1.0, 2.0, 3.0]}})", R"({"player": {"position": [1.4, 1.6, 3.5]}})",
     true, ""},
    {"a float beyond", R"({"player": {"position": [1.0, 2.0, 3.0]}})", R"({"player": {"position": [1.0, 2.6, 3.0]}})",
     false, "/player/position/1: 2.0 vs 2.6"},
    {"integers exact", R"({"progress": {"Moneys": 777}})", R"({"progress": {"Moneys": 778}})", false,
     "/progress/Moneys: 777 vs 778"},
    {"an integer against a float", R"({"v": 3})", R"({"v": 3.2})", true, ""},
    {"strings exact", R"({"player": {"state": "Grounded"}})", R"({"player": {"state": "Falling"}})", false,
     "/player/state"},
    {"flags exact", R"({"player": {"onGround": true}})", R"({"player": {"onGround": false}})", false,
     "/player/onGround"},
    {"list lengths", R"({"events": [1, 2]})", R"({"events": [1, 2, 3]})", false, "2 entries vs 3"},
    {"a key only in one", R"({"a": 1})", R"({"a": 1, "b": 2})", false, "/b: only in the second"},
    {"a float against a string", R"({"v": 1.5})", R"({"v": "1.5"})", false, "/v"},
    {"heading round the circle", R"({"vehicles": [{"yaw": 359.9}]})", R"({"vehicles": [{"yaw": 0.1}]})", true, ""},
    {"heading beyond", R"({"player": {"cameraYaw": 350.0}})", R"({"player": {"cameraYaw": 10.0}})", false,
     "/player/cameraYaw"},
    {"not a heading across 360", R"({"x": 359.9})", R"({"x": 0.1})", false, "/x"},
    {"machine fields left out", R"({"frameCost": {"mean": 1.0}, "prefs": {"path": "/a"}, "hp": 1})",
     R"({"frameCost": {"mean": 9.0}, "prefs": {"path": "/b"}, "hp": 1})", true, ""},
};

TEST(DumpComparison, FloatsWithinTheToleranceEverythingElseEqual) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    app::DumpComparison comparison(0.5);
    comparison.Compare(json::parse(c.a), json::parse(c.b));
    EXPECT_EQ(comparison.Within(), c.within);
    if (!c.within) {
      // front() on an empty list is undefined, so this must be an ASSERT.
      ASSERT_FALSE(comparison.differences().empty());
      EXPECT_NE(comparison.differences().front().find(c.reported), std::string::npos) << comparison.differences().front();
    }
  }
}

// The largest gap names its record and field; a gap beyond the tolerance is not "largest within".
TEST(DumpComparison, LargestGapNamesWhereItWas) {
  app::DumpComparison comparison(0.5);
  // The prefix is put before the path as given, so its trailing space is the separator. The
  // largest gap goes from 0.2 at /a/0 to 0.35 at /a/1; the third call's 3.0 exceeds 0.5 and
  // becomes a difference instead.
  comparison.Compare(json::parse(R"({"a": [0.0, 0.1]})"), json::parse(R"({"a": [0.2, 0.1]})"), "frame 10 ");
  comparison.Compare(json::parse(R"({"a": [0.0, 0.1]})"), json::parse(R"({"a": [0.0, 0.45]})"), "frame 20 ");
  comparison.Compare(json::parse(R"({"a": [0.0, 0.1]})"), json::parse(R"({"a": [3.0, 0.1]})"), "frame 30 ");
  EXPECT_NEAR(comparison.largestGap(), 0.35, 1e-9);
  EXPECT_EQ(comparison.largestAt(), "frame 20 /a/1");
  ASSERT_EQ(comparison.differenceCount(), 1);
  // rfind from position 0 matches only at the start, so the message may go on after these words.
  EXPECT_EQ(comparison.differences().front().rfind("frame 30 /a/0: 0.0 vs 3.0", 0), 0u) << comparison.differences().front();
}

// A long list of differences keeps its first ones and counts them all.
TEST(DumpComparison, ManyDifferencesAreCountedAndTheFirstKept) {
  json a = json::array(), b = json::array();
  for (int i = 0; i < 100; ++i) {
    a.push_back(i);
    b.push_back(i + 1);
  }
  app::DumpComparison comparison(0.5);
  comparison.Compare(json{{"v", a}}, json{{"v", b}});
  EXPECT_EQ(comparison.differenceCount(), 100);
  // The list stops at kKept while the count goes on to 100.
  ASSERT_EQ(comparison.differences().size(), static_cast<size_t>(app::DumpComparison::kKept));
  EXPECT_EQ(comparison.differences().front(), "/v/0: 0 vs 1");
}

}  // namespace
