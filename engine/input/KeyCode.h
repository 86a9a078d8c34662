#pragma once
#include <string>
#include <string_view>

namespace engine {

// The keys the game and the tools read. The escape key doubles as the phone's back key.
enum class KeyCode {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  BackQuote, Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash,
  Count
};

// Script and console names: "w", "space", "left shift", "escape", "up", "f11", "backquote"...
// Case, spaces, '_' and '-' are ignored when reading ("LeftShift" and "left_shift" both work).
KeyCode KeyFromName(std::string_view name);
// The canonical lower-case name; "none" for KeyCode::None.
std::string KeyName(KeyCode key);

}  // namespace engine
