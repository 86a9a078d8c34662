#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Keeps its own rectangle on the screen's safe area (Screen::safeInsets: a phone's camera cut-out
// and whatever else the screen's edges hide), so the widgets anchored inside it stay clear of it
// at any screen size. Its parent should cover the screen, as a canvas does. Runs in the layout
// pass, before its children are placed; its children are left where they are anchored.
class SafeAreaGroup : public LayoutGroup {
 public:
  void ApplyLayout() override;
};

}  // namespace engine
