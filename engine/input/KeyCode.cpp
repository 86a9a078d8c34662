/*
 * Translates between key codes and the names that scripts and the console use. Letters, digits and
 * function keys are computed as offsets from the first code of their run, so those runs in the
 * enum must stay contiguous and in order. Other named keys share one table searched from the top:
 * reading compares squashed spellings, writing takes the first row for the code.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

struct Named {
  KeyCode key;
  const char* name;
};

// Canonical names first; aliases after them map to the same key.
constexpr Named kNames[] = {
    {KeyCode::Space, "space"},         {KeyCode::Return, "return"},       {KeyCode::Escape, "escape"},
    {KeyCode::Backspace, "backspace"}, {KeyCode::Tab, "tab"},             {KeyCode::Delete, "delete"},
    {KeyCode::Insert, "insert"},       {KeyCode::Home, "home"},           {KeyCode::End, "end"},
    {KeyCode::PageUp, "page up"},      {KeyCode::PageDown, "page down"},  {KeyCode::LeftShift, "left shift"},
    {KeyCode::RightShift, "right shift"}, {KeyCode::LeftControl, "left ctrl"},
    {KeyCode::RightControl, "right ctrl"}, {KeyCode::LeftAlt, "left alt"}, {KeyCode::RightAlt, "right alt"},
    {KeyCode::UpArrow, "up"},          {KeyCode::DownArrow, "down"},      {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"},    {KeyCode::BackQuote, "backquote"}, {KeyCode::Minus, "minus"},
    {KeyCode::Equals, "equals"},       {KeyCode::LeftBracket, "left bracket"},
    {KeyCode::RightBracket, "right bracket"}, {KeyCode::Semicolon, "semicolon"}, {KeyCode::Quote, "quote"},
    {KeyCode::Comma, "comma"},         {KeyCode::Period, "period"},       {KeyCode::Slash, "slash"},
    {KeyCode::Backslash, "backslash"},
    // aliases
    {KeyCode::Return, "enter"},        {KeyCode::Escape, "esc"},          {KeyCode::Escape, "back"},
    {KeyCode::LeftControl, "left control"}, {KeyCode::RightControl, "right control"},
    {KeyCode::UpArrow, "up arrow"},    {KeyCode::DownArrow, "down arrow"}, {KeyCode::LeftArrow, "left arrow"},
    {KeyCode::RightArrow, "right arrow"}, {KeyCode::BackQuote, "`"},
};

// Caller text and table names both pass through here before comparison, so "Left_Shift" and "left
// shift" meet as "leftshift". The cast matters because std::tolower is undefined for negative
// values.
std::string Squash(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '_' || c == '-') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

KeyCode KeyFromName(std::string_view name) {
  // Has to come before squashing, which would reduce a lone space to an empty string.
  if (name == " ") return KeyCode::Space;
  std::string s = Squash(name);
  if (s.size() == 1) {
    char c = s[0];
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  // A lone "f" was already taken as the letter. "f11" gives n = 11 and so F1 + 10, while "f0" and
  // "f13" give None. A two- or three-letter table name starting with f would never be reached.
  if (s.size() >= 2 && s.size() <= 3 && s[0] == 'f') {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return KeyCode::None;
      n = n * 10 + (s[i] - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    return KeyCode::None;
  }
  // "Alpha 7" squashes to six characters and gives Alpha0 + 7, the same code as plain "7".
  if (s.size() == 6 && s.rfind("alpha", 0) == 0 && std::isdigit(static_cast<unsigned char>(s[5])))
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (s[5] - '0'));
  for (const Named& n : kNames)
    if (Squash(n.name) == s && !s.empty()) return n.key;
  return KeyCode::None;
}

std::string KeyName(KeyCode key) {
  int k = static_cast<int>(key);
  if (key >= KeyCode::A && key <= KeyCode::Z) return std::string(1, static_cast<char>('a' + (k - static_cast<int>(KeyCode::A))));
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
    return std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
  if (key >= KeyCode::F1 && key <= KeyCode::F12) {
    std::string name(1, 'f');
    name += std::to_string(k - static_cast<int>(KeyCode::F1) + 1);
    return name;
  }
  // Row order decides the answer: Return yields "return", not "enter", because its canonical row
  // comes first.
  for (const Named& n : kNames)
    if (n.key == key) return n.name;
  return "none";
}

}  // namespace engine
