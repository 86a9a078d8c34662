#pragma once
#include <string>
#include <utility>
#include <vector>

namespace content {

// The mission book's words in English: the givers' names and districts, every title and every
// line of dialogue, by their Chinese text. The book itself stays Chinese (titles are save keys).
class MissionTexts {
 public:
  static const std::vector<std::pair<std::string, std::string>>& English();
  // Adds them to the game's text table (once is enough; again changes nothing).
  static void Register();
};

}  // namespace content
