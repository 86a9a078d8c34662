#pragma once

namespace engine {

// The kinds of UI pointer event, in the order one press-drag-release sends them.
enum class PointerEventKind { Enter, Exit, Down, Up, Click, InitializePotentialDrag, BeginDrag, Drag, EndDrag, Count };

const char* PointerEventKindName(PointerEventKind k);

}  // namespace engine
