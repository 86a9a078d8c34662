/*
 * Records every host call first and then answers it, so failed and unknown calls show up in
 * calls() too. Activity and Vibrator only pass calls back to the DevHost that made them. Most of
 * the flow is immediate, but a rewarded video is queued by Answer and reported later by
 * TakeReports, which must be polled with the real time.
 */
#include "game/platform/DevHost.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace game {

class DevHost::Vibrator : public HostObject {
 public:
  explicit Vibrator(DevHost* host) : host_(host) {}
  HostResult Call(const std::string& method, const std::vector<HostArg>& args) override {
    host_->Record("vibrator." + method, args);
    return method == "cancel" ? HostResult::Nothing() : HostResult::Fail("vibrator has no method " + method);
  }

 private:
  DevHost* host_;
};

// Holds a raw pointer while CurrentActivity hands the object out as shared, so it must not be
// called once the DevHost is gone.
class DevHost::Activity : public HostObject {
 public:
  explicit Activity(DevHost* host) : host_(host) {}
  HostResult Call(const std::string& method, const std::vector<HostArg>& args) override {
    return host_->Answer(method, args);
  }

 private:
  DevHost* host_;
};

DevHost::DevHost(const std::string& logPath) : activity_(std::make_shared<Activity>(this)) {
  answers = {{"isShowAdButton", "true"},     {"isShowGameAttack", "false"}, {"isShowFeedback", "true"},
             {"isShowPrivacyPolicy", "true"}, {"isShowMoreGame", "true"},    {"getApkChannel", "dev"},
             {"isShowMode", "1"},            {"isShowModeGame", "11"},      {"isShowModeGameName", "5"},
             {"getSDKConf", "{}"}};
  if (!logPath.empty()) {
    // Append mode keeps the lines of earlier runs. If opening fails, calls are still kept in
    // memory.
    log_.open(logPath, std::ios::app);
    if (!log_) engine::Log::Error("dev host: cannot write " + logPath + "; host calls are not logged");
  }
}

DevHost::~DevHost() = default;

std::shared_ptr<HostObject> DevHost::CurrentActivity(std::string&) { return activity_; }

void DevHost::Record(const std::string& method, const std::vector<HostArg>& args) {
  calls_.push_back({method, args});
  if (!log_.is_open()) return;
  nlohmann::json a = nlohmann::json::array();
  for (const HostArg& arg : args) {
    if (auto* i = std::get_if<int>(&arg))
      a.push_back(*i);
    else
      a.push_back(std::get<std::string>(arg));
  }
  log_ << nlohmann::json{{"method", method}, {"args", a}}.dump() << '\n';
  // Flushed after each line, so the log can be read while the game runs and survives a crash.
  log_.flush();
}

HostResult DevHost::Answer(const std::string& method, const std::vector<HostArg>& args) {
  Record(method, args);
  if (method == "showRewardVideoAd") {
    std::string id = args.empty() ? "" : std::visit([](auto&& v) {
      using T = std::decay_t<decltype(v)>;
      if constexpr (std::is_same_v<T, int>)
        return std::to_string(v);
      else
        return v;
    }, args[0]);
    // The outcome comes later as a report. No clock is at hand here, so -1 marks the video as not
    // yet timed.
    videos_.push_back({id, -1.0});
    return HostResult::Nothing();
  }
  if (method == "getSystemService") {
    bool vib = !args.empty() && std::holds_alternative<std::string>(args[0]) && std::get<std::string>(args[0]) == "vibrator";
    if (!vib) return HostResult::Fail("no such system service");
    return HostResult::Object(std::make_shared<Vibrator>(this));
  }
  // The two methods handled above never reach this table. The texts "true" and "false" come back
  // as Bool, other texts as String, and a method without an entry gives Nothing.
  auto it = answers.find(method);
  if (it != answers.end()) {
    if (it->second == "true") return HostResult::Bool(true);
    if (it->second == "false") return HostResult::Bool(false);
    return HostResult::String(it->second);
  }
  return HostResult::Nothing();
}

std::vector<HostReport> DevHost::TakeReports(double realTime) {
  std::vector<HostReport> out;
  // The wait starts at the first poll, not at the request: with 2 seconds, a first poll at 10.0
  // sets due to 12.0.
  for (auto& v : videos_)
    if (v.due < 0.0) v.due = realTime + videoSeconds;
  for (auto it = videos_.begin(); it != videos_.end();) {
    if (realTime + 1e-9 >= it->due) {
      // videoSucceeds is read now, so changing it while a video is pending still decides the
      // outcome. Erasing the entry makes each video report once.
      out.push_back({videoSucceeds ? "OnShowVideoSuccessed" : "OnShowVideoFailed", it->id});
      it = videos_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

}  // namespace game
