/*
 * Registers a label with the current render module when enabled and removes it through module_.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/RenderModule.h"

namespace engine {

void TextMesh::OnEnable() {
  if (RenderModule* m = RenderModule::Current()) m->Add(this);
}

void TextMesh::OnDisable() {
  if (module_) module_->Remove(this);
}

}  // namespace engine
