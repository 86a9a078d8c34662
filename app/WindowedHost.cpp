#include "app/WindowedHost.h"

#include <algorithm>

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
  wo.preferGles = options_.gles;
#ifdef __ANDROID__
  // A phone's game has the whole screen, and its GL is ES.
  wo.fullscreen = true;
  wo.preferGles = true;
#endif
  if (!window_->Open(wo, error)) {
    error = "citybreak: " + error;
    return false;
  }
  // Asked for ES, a desktop context would only hide what a phone would fail on.
  if (options_.gles && !window_->isGles()) {
    error = "citybreak: --gles: this display offers no OpenGL ES 3.0 context";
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
        // Every line of every reply, the newest at the bottom; page up and down scroll back.
        shown_.clear();
        for (const std::string& entry : history) {
          const bool command = entry.rfind("> ", 0) == 0;
          size_t start = 0;
          while (start <= entry.size()) {
            size_t end = entry.find('\n', start);
            if (end == std::string::npos) end = entry.size();
            shown_.push_back({entry.substr(start, end - start), command});
            start = end + 1;
          }
        }
        const int total = static_cast<int>(shown_.size());
        scroll_ = std::clamp(scroll_, 0, std::max(0, total - rows));
        const int last = total - scroll_;
        const int first = std::max(0, last - rows);
        float y = top - 8.0f;
        for (int i = first; i < last; ++i, y -= line)
          o.DrawText(10.0f, y, shown_[static_cast<size_t>(i)].text,
                     shown_[static_cast<size_t>(i)].command ? glm::vec4(0.6f, 0.85f, 1.0f, 1.0f) : glm::vec4(0.9f, 0.9f, 0.9f, 1.0f),
                     scale);
        y = top - panel + line + 4.0f;
        o.DrawText(10.0f, y, "> " + line_ + "_", {1.0f, 0.95f, 0.6f, 1.0f}, scale);
      },
      1000);
  // The keyboard console exists only with --dev, and starts closed: the game has the keys until the
  // backquote key opens it. Scripted commands need none of this.
  SetConsoleOpen(false);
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
  if (!options_.dev) return false;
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
      scroll_ = 0;
      break;
    case KeyCode::PageUp:
      scroll_ += 6;
      break;
    case KeyCode::PageDown:
      scroll_ = std::max(0, scroll_ - 6);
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
