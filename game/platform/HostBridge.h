#pragma once
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace game {

// One boxed argument of a host call: the bridge passes ints and strings only.
using HostArg = std::variant<int, std::string>;

class HostObject;

// What a host call gave back: nothing, a bool, a string or another host object; or a failure.
struct HostResult {
  bool ok = false;
  std::string error;
  std::variant<std::monostate, bool, std::string, std::shared_ptr<HostObject>> value;

  static HostResult Fail(std::string why) { return HostResult{false, std::move(why), {}}; }
  static HostResult Nothing() { return HostResult{true, {}, {}}; }
  static HostResult Bool(bool b) { return HostResult{true, {}, b}; }
  static HostResult String(std::string s) { return HostResult{true, {}, std::move(s)}; }
  static HostResult Object(std::shared_ptr<HostObject> o) { return HostResult{true, {}, std::move(o)}; }
};

// An object on the host side whose methods the bridge calls by name.
class HostObject {
 public:
  virtual ~HostObject() = default;
  virtual HostResult Call(const std::string& method, const std::vector<HostArg>& args) = 0;
};

// A report from the host to the bridge: the bridge operation's name and its one string argument.
struct HostReport {
  std::string operation;  // "OnShowVideoSuccessed", "OnShowVideoFailed" or "callback"
  std::string argument;
};

// The engine's player class on the host side: where the bridge reads the activity from.
class HostPlayerClass {
 public:
  virtual ~HostPlayerClass() = default;
  // Whether calls marked Android-only reach this host.
  virtual bool IsAndroid() const = 0;
  // The running activity, or null with a reason.
  virtual std::shared_ptr<HostObject> CurrentActivity(std::string& error) = 0;
  // Reports that have arrived since the last poll; the bridge polls between frames.
  virtual std::vector<HostReport> TakeReports(double realTime) {
    (void)realTime;
    return {};
  }
};

}  // namespace game
