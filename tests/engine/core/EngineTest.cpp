/*
 * Checks how Engine puts its JSON dump together: RegisterDumpSection supplies a section's base,
 * ExtendDumpSection adds named parts, and DumpSections returns the merged result. Names are unique
 * for sections and for parts within a section; a repeat returns false and logs an error, which the
 * fixture's log capture makes visible.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::Engine;
using engine::Log;
using nlohmann::json;

namespace {

class EngineDump : public ::testing::Test {
 protected:
  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::Reset(); }
  Engine e;
};

TEST_F(EngineDump, ASecondSectionOfOneNameIsRefusedWithAnError) {
  EXPECT_TRUE(e.RegisterDumpSection("ui", [] { return json{{"canvases", 1}}; }));
  EXPECT_FALSE(e.RegisterDumpSection("ui", [] { return json{{"joysticks", 4}}; }));
  EXPECT_TRUE(Log::CapturedContains("dump section 'ui' is registered already", engine::LogLevel::Error));
  EXPECT_EQ(e.DumpSections()["ui"], (json{{"canvases", 1}})) << "the first stays, whole";
}

TEST_F(EngineDump, PartsMergeIntoTheirSectionOnce) {
  ASSERT_TRUE(e.RegisterDumpSection("ui", [] { return json{{"canvases", 1}, {"pointers", json::array()}}; }));
  EXPECT_TRUE(e.ExtendDumpSection("ui", "touch", [] { return json{{"joysticks", {{"mainSc", 0}}}}; }));
  // An object part adds its own keys to the section, while a plain value such as 7 is stored under
  // the part's name, "zebra".
  EXPECT_TRUE(e.ExtendDumpSection("ui", "zebra", [] { return 7; }));
  EXPECT_TRUE(e.HasDumpPart("ui", "touch"));
  EXPECT_FALSE(e.HasDumpPart("ui", "other"));
  // The refused repeat must leave the first part's joysticks value in place.
  EXPECT_FALSE(e.ExtendDumpSection("ui", "touch", [] { return json{{"joysticks", 0}}; }));
  EXPECT_TRUE(Log::CapturedContains("part 'touch' already", engine::LogLevel::Error));
  // A part of a section nobody registered makes the section on its own.
  EXPECT_TRUE(e.ExtendDumpSection("hud", "touch", [] { return json{{"shown", true}}; }));
  const json d = e.DumpSections();
  EXPECT_EQ(d["ui"], (json{{"canvases", 1}, {"pointers", json::array()}, {"joysticks", {{"mainSc", 0}}}, {"zebra", 7}}));
  EXPECT_EQ(d["hud"], (json{{"shown", true}}));
}

}  // namespace
