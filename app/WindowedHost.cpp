#include "app/WindowedHost.h"

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "engine/ui/UiModule.h"

namespace app {

WindowedHost::WindowedHost(const AppOptions& options) : options_(options) {}

WindowedHost::~WindowedHost() {
  if (engine_)
    if (auto* ui = engine_->GetModule<engine::UiModule>()) ui->ReleaseGl();
  if (engine_)
    if (auto* r = engine_->GetModule<engine::RenderModule>()) {
      r->RemovePass(overlayId_);
      r->DetachWindow();  // GL objects go before the context does
    }
}

bool WindowedHost::DisplayAvailable(std::string& reason) { return engine::Window::DisplayAvailable(reason); }

bool WindowedHost::Start(engine::Engine& e, std::string& error) {
  engine_ = &e;
  auto* render = e.GetModule<engine::RenderModule>();
  auto* input = e.GetModule<engine::InputModule>();
  if (!render || !input) {
    error = "citybreak: the engine has no render or input module";
    return false;
  }
  window_ = std::make_unique<engine::Window>();
  engine::Window::Options wo;
  if (!window_->Open(wo, error)) {
    error = "citybreak: " + error;
    return false;
  }
  if (!render->AttachWindow(*window_, error)) {
    error = "citybreak: the renderer cannot start: " + error;
    return false;
  }
  window_->ConnectInput(*input);
  window_->onQuit = [&e] { e.Quit(); };
  window_->keyFilter = [this](engine::KeyCode k, bool down) { return OnKey(static_cast<int>(k), down); };
  overlayId_ = render->AddOverlay(
      [this](engine::Overlay2D& o) {
        if (!consoleOpen_) return;
        const float scale = 2.0f, line = engine::Overlay2D::LineHeight(scale);
        const auto& history = engine_->console().history();
        const int rows = 12;
        float top = static_cast<float>(o.height());
        float panel = line * static_cast<float>(rows + 1) + 16.0f;
        o.DrawRect(0, top - panel, static_cast<float>(o.width()), panel, {0.05f, 0.06f, 0.08f, 0.82f});
        float y = top - 8.0f;
        size_t first = history.size() > static_cast<size_t>(rows) ? history.size() - rows : 0;
        // Output lines may hold several lines; show each history entry's first line.
        for (size_t i = first; i < history.size(); ++i, y -= line) {
          std::string text = history[i].substr(0, history[i].find('\n'));
          bool command = !text.empty() && text[0] == '>';
          o.DrawText(10.0f, y, text, command ? glm::vec4(0.6f, 0.85f, 1.0f, 1.0f) : glm::vec4(0.9f, 0.9f, 0.9f, 1.0f), scale);
        }
        y = top - panel + line + 4.0f;
        o.DrawText(10.0f, y, "> " + line_ + "_", {1.0f, 0.95f, 0.6f, 1.0f}, scale);
      },
      1000);
  SetConsoleOpen(options_.dev);  // --dev starts with it open; the backquote key opens and closes it
  nextFrame_ = std::chrono::steady_clock::now();
  pacing_ = !options_.uncapped;
  return true;
}

void WindowedHost::SetConsoleOpen(bool open) {
  consoleOpen_ = open;
  recall_ = 0;
  if (!window_) return;
  window_->SetTextInput(open);
  if (open) window_->textSink = [this](const std::string& t) { OnText(t); };
  else window_->textSink = nullptr;
}

bool WindowedHost::OnKey(int key, bool down) {
  using engine::KeyCode;
  auto k = static_cast<KeyCode>(key);
  if (!consoleOpen_) {
    if (k == KeyCode::BackQuote && down) {
      SetConsoleOpen(true);
      return true;
    }
    return false;
  }
  if (!down) return false;  // releases still reach the game, so no key stays held
  switch (k) {
    case KeyCode::BackQuote:
    case KeyCode::Escape:
      SetConsoleOpen(false);
      break;
    case KeyCode::Return:
      if (!line_.empty()) engine_->console().Execute(line_);
      line_.clear();
      recall_ = 0;
      break;
    case KeyCode::Backspace:
      // Drop one UTF-8 character: continuation bytes first, then its lead byte.
      while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80) line_.pop_back();
      if (!line_.empty()) line_.pop_back();
      break;
    case KeyCode::UpArrow: {
      const auto& h = engine_->console().history();
      int seen = 0;
      for (auto it = h.rbegin(); it != h.rend(); ++it)
        if (it->rfind("> ", 0) == 0 && ++seen == recall_ + 1) {
          line_ = it->substr(2);
          ++recall_;
          break;
        }
      break;
    }
    default:
      break;
  }
  return true;  // typing into the console does not move the player
}

void WindowedHost::OnText(const std::string& utf8) {
  if (utf8 == "`") return;  // the key that opened the console also types itself
  line_ += utf8;
}

void WindowedHost::Pace() {
  if (!pacing_) return;
  int fps = engine::Time::targetFrameRate();
  if (fps <= 0) fps = 60;
  auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
  nextFrame_ += period;
  auto now = std::chrono::steady_clock::now();
  if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
  else if (now - nextFrame_ > period * 3) nextFrame_ = now;  // far behind (a load): do not race to catch up
}

bool WindowedHost::Finish(std::string& error) {
  if (options_.screenshot.empty() || !engine_) return true;
  auto* render = engine_->GetModule<engine::RenderModule>();
  if (!render || !render->SaveLastFrame(options_.screenshot, error)) {
    if (error.empty()) error = "screenshot: no renderer";
    error = "citybreak: " + error;
    return false;
  }
  return true;
}

}  // namespace app
