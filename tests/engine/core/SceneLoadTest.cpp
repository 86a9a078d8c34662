/*
 * Covers loading a scene over several frames and feeding scripted events to the engine at set
 * times. A scene definition supplies jobs through prepare and objects through build, and the tests
 * watch progress frame by frame until the new scene becomes active. The script cases register a
 * handler for an event kind, load lines of JSON text, then run frames and check when the handler
 * was called or which line was blamed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/ScriptPlayer.h"

using engine::Engine;

namespace {

// The jobs and the scene definition keep the raw pointer, so the counter must stay alive until the
// jobs have finished.
engine::SceneDef ThreeJobScene(std::atomic<int>* done) {
  engine::SceneDef def;
  def.prepare = [done] {
    std::vector<engine::SceneJob> jobs;
    for (int i = 0; i < 3; ++i)
      jobs.push_back({"job", [done] {
                        // The sleep makes job times real, so a load whose progress followed the
                        // clock would not match the exact values expected per frame.
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        ++*done;
                      }});
    return jobs;
  };
  def.build = [](engine::Scene& s) { s.CreateObject("built"); };
  return def;
}

TEST(SceneLoadAsync, ProgressHoldsAtNinetyUntilActivationIsAllowed) {
  Engine e;
  std::atomic<int> done{0};
  e.RegisterScene("Big", ThreeJobScene(&done));
  auto load = e.LoadSceneAsync("Big");
  ASSERT_TRUE(load);
  // Has to be cleared before the frame in which the last job is counted, or the scene would
  // activate by itself.
  load->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 8; ++i) {
    e.Frame();
    progress.push_back(load->progress());
  }
  // With a fixed frame time one job finishes at each frame boundary, on every run.
  EXPECT_FLOAT_EQ(progress[0], 0.0f);
  // Finished jobs share the first 0.9: one of three gives 0.3, two give 0.6. The last 0.1 comes
  // with activation.
  EXPECT_FLOAT_EQ(progress[1], 0.3f);
  EXPECT_FLOAT_EQ(progress[2], 0.6f);
  EXPECT_FLOAT_EQ(progress[3], 0.9f);
  EXPECT_FLOAT_EQ(progress[7], 0.9f);
  EXPECT_EQ(done.load(), 3);
  EXPECT_FALSE(load->isDone());
  // The jobs are done but build has not run, so the old scene is still the current one.
  EXPECT_EQ(e.scene().Find("built"), nullptr);
  load->allowSceneActivation = true;
  e.Frame();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(e.sceneName(), "Big");
  EXPECT_NE(e.scene().Find("built"), nullptr);
}

TEST(SceneLoadAsync, UnknownSceneGivesNothing) {
  Engine e;
  EXPECT_EQ(e.LoadSceneAsync("Nowhere"), nullptr);
}

TEST(SceneLoadAsync, ActivatesInTheSameFrameOnEveryRun) {
  uint64_t frames[2] = {0, 0};
  for (auto& f : frames) {
    Engine e;
    std::atomic<int> done{0};
    e.RegisterScene("Big", ThreeJobScene(&done));
    auto load = e.LoadSceneAsync("Big");
    while (!load->isDone()) e.Frame();
    f = e.time().frameCount;
  }
  EXPECT_EQ(frames[0], frames[1]);
  // One frame with nothing finished, then one for each of the three jobs. Activation happens in
  // the same frame as the last job, since nothing holds it back.
  EXPECT_EQ(frames[0], 4u);
}

TEST(ScriptPlayer, DeliversEventsInTimeOrderAtTheirFrame) {
  Engine e;
  auto* player = e.AddModule<engine::ScriptPlayer>(e);
  std::vector<std::pair<uint64_t, int>> got;
  e.RegisterScriptEvent("poke", [&](const nlohmann::json& j, std::string&) {
    got.emplace_back(e.time().frameCount, j["poke"].get<int>());
    return true;
  });
  std::string err;
  // The later event stands first and a comment line lies between, so delivery must go by time and
  // not by line. At 1/30 s a frame, 0.5 s is frame 15 and 1.0 s is frame 30.
  ASSERT_TRUE(player->LoadText("{\"t\": 1.0, \"poke\": 2}\n# a comment\n{\"t\": 0.5, \"poke\": 1}\n", "s", err))
      << err;
  e.time().timeScale = 0.0f;  // scripts run on unscaled time, so a paused game still takes input
  e.RunFrames(31);
  EXPECT_EQ(got, (std::vector<std::pair<uint64_t, int>>{{15, 1}, {30, 2}}));
}

TEST(ScriptPlayer, RejectsTwoEventsOnOneLineAndUnknownKinds) {
  Engine e;
  auto* player = e.AddModule<engine::ScriptPlayer>(e);
  e.RegisterScriptEvent("poke", [](const nlohmann::json&, std::string&) { return true; });
  std::string err;
  EXPECT_FALSE(player->LoadText("{\"t\": 1, \"poke\": 1, \"cmd\": \"help\"}", "s.jsonl", err));
  EXPECT_NE(err.find("s.jsonl:1"), std::string::npos) << err;
  EXPECT_FALSE(player->LoadText("{\"t\": 1}\n{\"t\": 2, \"wave\": 1}", "s.jsonl", err));
  EXPECT_NE(err.find("s.jsonl:1"), std::string::npos) << err;
  EXPECT_FALSE(player->LoadText("{\"t\": -3, \"poke\": 1}", "s.jsonl", err));
}

TEST(ScriptPlayer, RejectedEventStopsWithItsLine) {
  Engine e;
  auto* player = e.AddModule<engine::ScriptPlayer>(e);
  e.RegisterScriptEvent("poke", [](const nlohmann::json&, std::string& why) {
    why = "no poking";
    return false;
  });
  std::string err;
  // Loading succeeds because the kind is known; the handler refuses only on delivery, around frame
  // 3. The player then puts the file name and line before the handler's reason.
  ASSERT_TRUE(player->LoadText("{\"t\": 0, \"cmd\": \"help\"}\n{\"t\": 0.1, \"poke\": 1}", "s.jsonl", err));
  e.RunFrames(5);
  EXPECT_TRUE(player->failed());
  EXPECT_EQ(player->error(), "s.jsonl:2: no poking");
}

}  // namespace
