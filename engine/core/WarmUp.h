#pragma once
#include <functional>

namespace engine {

class Engine;

// Work that can start ahead on worker threads (reading or making cached sounds and pictures)
// once a run is sure to go ahead: the program starts it only after everything the user gave has
// been checked, so a refused run never touches the data folder. Whatever is used without a
// warm-up is made on first use.
class WarmUp {
 public:
  // Queued until Start; after Start, runs at once.
  static void Add(Engine& e, std::function<void()> start);
  static void Start(Engine& e);
};

}  // namespace engine
