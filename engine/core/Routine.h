#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// Handle to a started routine, for StopRoutine.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

// The clock routines wait on; the engine sets it each frame and each physics step.
struct RoutineClock {
  double time = 0.0;      // scaled game time
  double realTime = 0.0;  // unscaled time since start
  uint64_t frame = 0;
  uint64_t physicsStep = 0;
  static RoutineClock& Get();
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, PhysicsStep, Until, Child };

// A C++20 coroutine owned by a component. Write them as member functions or free functions taking
// their arguments by value; a capturing lambda coroutine would outlive its captures.
// Inside a co_await expression use named values or plain numbers only: GCC 12 destroys temporaries
// with destructors there twice (a std::string or a capturing lambda built in the expression).
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto& p = h.promise();
      if (p.parent && p.resumeParent) return p.parent;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    uint64_t suspendFrame = 0;
    uint64_t suspendStep = 0;
    std::function<bool()> pred;
    Handle child;
    Handle parent;
    bool resumeParent = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting another routine runs it as a child: the parent resumes when the child ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle parent) {
    auto& cp = handle_.promise();
    cp.parent = parent;
    cp.resumeParent = false;
    handle_.resume();
    if (handle_.done()) return false;
    cp.resumeParent = true;
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = handle_;
    return true;
  }
  void await_resume() const noexcept {
    if (handle_ && handle_.promise().parent) handle_.promise().parent.promise().child = {};
  }

  // True when the innermost waiting routine of this chain may resume now.
  static bool IsDue(Handle top, bool physicsPhase);
  // Resumes the innermost waiting routine of the chain.
  static void ResumeLeaf(Handle top);

 private:
  Handle handle_;
};

namespace detail {
inline void Suspend(Routine::Handle h, WaitKind k) {
  auto& p = h.promise();
  p.wait = k;
  p.suspendFrame = RoutineClock::Get().frame;
  p.suspendStep = RoutineClock::Get().physicsStep;
}
}  // namespace detail

// Waits scaled game time; resumes in the first frame at or after its end, no remainder carried.
struct Seconds {
  float seconds;
  explicit Seconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::Suspend(h, WaitKind::Seconds);
    h.promise().until = RoutineClock::Get().time + seconds;
  }
  void await_resume() const noexcept {}
};

// Waits unscaled time: goes on while the game is paused.
struct RealSeconds {
  float seconds;
  explicit RealSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::Suspend(h, WaitKind::RealSeconds);
    h.promise().until = RoutineClock::Get().realTime + seconds;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

// Resumes right after the next physics step.
struct PhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::PhysicsStep); }
  void await_resume() const noexcept {}
};

// Resumes in the first frame (after this one) at which the predicate holds.
struct Until {
  std::function<bool()> pred;
  // Takes a named predicate only: GCC 12 destroys a temporary lambda inside a co_await expression
  // twice, so `co_await Until([p] {...})` would release what the lambda captured one time too many.
  // Write `auto ready = [p] {...}; co_await Until(ready);` (a temporary does not compile).
  template <class F>
  explicit Until(F& p) : pred(p) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::Suspend(h, WaitKind::Until);
    h.promise().pred = std::move(pred);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
