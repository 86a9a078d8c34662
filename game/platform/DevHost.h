#pragma once
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/HostBridge.h"

namespace game {

// A stand-in for the phone's activity on the desktop (`--host dev`): the bridge treats it as
// Android, it answers like a phone would, and it writes every call as a JSON line to a log so
// analytics events can be read back.
class DevHost : public HostPlayerClass {
 public:
  // logPath empty: keep calls in memory only.
  explicit DevHost(const std::string& logPath);
  ~DevHost() override;

  // Answers of the question methods ("isShowAdButton" → "true"); change them before a call.
  std::map<std::string, std::string> answers;
  // Seconds of real time before a rewarded video reports; whether it succeeds.
  double videoSeconds = 2.0;
  bool videoSucceeds = true;

  bool IsAndroid() const override { return true; }
  std::shared_ptr<HostObject> CurrentActivity(std::string& error) override;
  std::vector<HostReport> TakeReports(double realTime) override;

  struct CallRecord {
    std::string method;
    std::vector<HostArg> args;
  };
  const std::vector<CallRecord>& calls() const { return calls_; }
  bool logOpen() const { return log_.is_open(); }

 private:
  class Activity;
  class Vibrator;
  HostResult Answer(const std::string& method, const std::vector<HostArg>& args);
  void Record(const std::string& method, const std::vector<HostArg>& args);

  std::shared_ptr<Activity> activity_;
  std::vector<CallRecord> calls_;
  std::ofstream log_;
  struct PendingVideo {
    std::string id;
    double due = -1.0;  // set at the first poll after the request
  };
  std::vector<PendingVideo> videos_;
};

}  // namespace game
