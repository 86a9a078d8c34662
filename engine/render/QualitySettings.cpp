#include "engine/render/QualitySettings.h"

#include "engine/render/RenderModule.h"

namespace engine {

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n = {"Low", "Medium", "High"};
  return n;
}

int QualitySettings::GetQualityLevel() {
  RenderModule* m = RenderModule::Current();
  return m ? m->qualityLevel() : kDefaultLevel;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  // Buffers are rebuilt lazily at the next frame either way; the flag is kept for callers that
  // pass it.
  (void)applyExpensiveChanges;
  if (RenderModule* m = RenderModule::Current()) m->SetQualityLevel(level);
}

}  // namespace engine
