#include <gtest/gtest.h>

#include <string>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/WindowedHost.h"
#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"

namespace {

using engine::KeyCode;

int K(KeyCode k) { return static_cast<int>(k); }

// The keyboard console in a real window (under xvfb in the suite): only with --dev, closed at the
// start, and while it is open the game gets no key presses. On a desktop GL and, with --gles, on a
// GL ES context.
TEST(WindowedConsole, OnlyWithDevClosedAtStartAndKeepingTheKeysWhileOpen) {
  std::string why;
  if (!app::WindowedHost::DisplayAvailable(why)) GTEST_SKIP() << why;
  struct Run {
    bool dev, gles;
  };
  for (const Run run : {Run{false, false}, Run{true, false}, Run{false, true}, Run{true, true}}) {
    const bool dev = run.dev, gles = run.gles;
    SCOPED_TRACE(std::string(dev ? "--dev" : "no --dev") + (gles ? " --gles" : ""));
    engine::EngineConfig cfg;
    cfg.fixedFrameTime = 1.0f / 30.0f;
    engine::Engine e(cfg);
    app::App::SetUpEngine(e);
    app::AppOptions options;
    options.dev = dev;
    options.gles = gles;
    app::WindowedHost host(options);
    std::string err;
    ASSERT_TRUE(host.Start(e, err)) << err;
    EXPECT_EQ(e.DumpSections()["render"]["context"], gles ? "gles" : "gl");
    EXPECT_FALSE(host.consoleOpen());
    EXPECT_FALSE(host.OnKey(K(KeyCode::W), true));  // the game walks
    const bool opened = host.OnKey(K(KeyCode::BackQuote), true);
    EXPECT_EQ(opened, dev);
    EXPECT_EQ(host.consoleOpen(), dev);
    // Typing while it is open: the keys are the console's.
    EXPECT_EQ(host.OnKey(K(KeyCode::W), true), dev);
    EXPECT_EQ(host.OnKey(K(KeyCode::A), true), dev);
    EXPECT_FALSE(host.OnKey(K(KeyCode::W), false));  // releases still reach the game: no key stays held
    if (dev) {
      EXPECT_TRUE(host.OnKey(K(KeyCode::BackQuote), true));
      EXPECT_FALSE(host.consoleOpen());
      EXPECT_FALSE(host.OnKey(K(KeyCode::W), true));
    }
    ASSERT_TRUE(host.Finish(err)) << err;
  }
}

}  // namespace
