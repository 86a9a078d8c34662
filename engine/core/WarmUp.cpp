/*
 * Keeps the queued jobs and the started flag in a module of the engine, added on first use, so
 * that Add and Start share them whichever comes first.
 */
#include "engine/core/WarmUp.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"

namespace engine {

namespace {

class WarmUpList : public EngineModule {
 public:
  std::vector<std::function<void()>> pending;
  bool started = false;
};

WarmUpList& ListOf(Engine& e) {
  auto* list = e.GetModule<WarmUpList>();
  return list ? *list : *e.AddModule<WarmUpList>();
}

}  // namespace

void WarmUp::Add(Engine& e, std::function<void()> start) {
  WarmUpList& list = ListOf(e);
  if (list.started) {
    start();
    return;
  }
  list.pending.push_back(std::move(start));
}

void WarmUp::Start(Engine& e) {
  WarmUpList& list = ListOf(e);
  list.started = true;
  // Swapped out before running, so a job that calls Add cannot change the list being walked.
  std::vector<std::function<void()>> work;
  work.swap(list.pending);
  for (auto& fn : work) fn();
}

}  // namespace engine
