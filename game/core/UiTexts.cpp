/*
 * Turns Chinese interface text into the current language, with the Chinese text itself as the key.
 * Show takes an exact row of the table first, then splits a text of several lines, then tries the
 * rows with holes, whose captured values are translated in turn; a text that fits nothing comes
 * back unchanged. Get and In do the exact look-up only. Language, table and change counter are
 * statics inside functions, set up on first use.
 */
#include "game/core/UiTexts.h"

#include <algorithm>
#include <map>

namespace game {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// Chinese text, English text. Weapon names are the catalogue's Chinese names; rows with holes
// ({0}, {1}) are the messages the game composes.
Table& English() {
  // Handed out by non-const reference because Add inserts here. Rows are not erased, and a
  // std::map does not move its entries, so Patterns can keep pointers to keys and values.
  static Table table = {
      // panels and buttons
      {"暂停", "Pause"},
      {"升级", "Upgrade"},
      {"设置", "Settings"},
      {"任务", "Quests"},
      {"图例", "Legend"},
      {"商店", "Shop"},
      {"你死了", "You died"},
      {"继续游戏", "Resume"},
      {"退出游戏", "Quit"},
      {"关闭", "Close"},
      {"看视频领现金", "Video cash"},
      {"技能点", "Points"},
      {"等级", "Level"},
      {"经验", "XP"},
      {"生命上限", "Max health"},
      {"生命恢复", "Health regen"},
      {"体力", "Power"},
      {"伤害", "Damage"},
      {"近战攻速", "Melee speed"},
      {"远程攻速", "Ranged speed"},
      {"车辆极速", "Car top speed"},
      {"车辆加速", "Car acceleration"},
      {"主音量", "Main volume"},
      {"音乐", "Music"},
      {"音效", "Sound"},
      {"视距", "View distance"},
      {"镜头速度", "Camera speed"},
      {"镜头距离", "Camera distance"},
      {"画质", "Quality"},
      {"语言", "Language"},
      {"低", "Low"},
      {"中", "Medium"},
      {"高", "High"},
      {"枪械", "Firearms"},
      {"近战", "Melee"},
      {"上一个", "Previous"},
      {"下一个", "Next"},
      {"购买", "Buy"},
      {"名称", "Name"},
      {"攻速", "Speed"},
      {"弹药", "Ammo"},
      {"价格", "Price"},
      {"现金", "Cash"},
      {"进入商店", "Enter the shop"},
      {"复活中...", "Respawning..."},
      {"主角", "You"},
      {"敌人", "Enemies"},
      {"警察", "Police"},
      {"任务点", "Mission point"},
      {"商店位置", "Shop"},
      // messages
      {"钱不够", "Not enough money"},
      {"已购买，无须重复购买", "Already bought, no need to buy again"},
      {"现金+1000", "Cash +1000"},
      {"扣除现金-200", "Cash -200 deducted"},
      {"任务列表", "Quest list"},
      {"返回", "Back"},
      {"取消任务", "Cancel"},
      {"继续", "Continue"},
      {"接受", "Accept"},
      {"离开", "Leave"},
      {"我", "Me"},
      {"滑动屏幕右侧转动视角", "Swipe the right side of the screen to look around"},
      // the start-up screens
      {"健康游戏忠告", "Healthy gaming advice"},
      {"抵制不良游戏，拒绝盗版游戏。", "Say no to harmful games and to pirated copies."},
      {"注意自我保护，谨防受骗上当。", "Look after yourself and beware of scams."},
      {"适度游戏益脑，沉迷游戏伤身。", "Play in moderation: too much gaming harms your health."},
      {"合理安排时间，享受健康生活。", "Plan your time and enjoy a healthy life."},
      {"本游戏适合12岁以上玩家 · 单机游戏，无需联网", "For players aged 12 and over · single player, no network needed"},
      {"城市突围", "Citybreak"},
      {"开始游戏", "Start"},
      {"正在进入城市……", "Entering the city..."},
      // composed messages
      {"生命+{0}", "Health +{0}"},
      {"现金+{0}", "Cash +{0}"},
      {"{0}+{1}", "{0} +{1}"},
      {"恭喜升到+{0}级", "Level up! Level {0}"},
      {"已接受任务{0}", "Mission accepted: {0}"},
      {"还差{0}个目标", "{0} more to go"},
      {"还差{0}辆车辆", "{0} more cars to bring"},
      {"你获得了{0}个{1}", "You have {0} of the {1}"},
      {"{0}----任务超时，失败", "{0} ---- out of time, mission failed"},
      {"{0}任务完成，现金增加+{1}", "{0} complete, cash +{1}"},
      {"取消了任务{0}", "Mission cancelled: {0}"},
      {"请向下一个点移动", "Move on to the next point"},
      {"触碰移动点{0}", "Checkpoint {0}"},
      {"{0} !", "{0} !"},  // a giver's name over the head
      // what pickups and missions hand over
      {"格洛克子弹", "Glock ammo"},
      {"马格南子弹", "Magnum ammo"},
      {"沙漠之鹰子弹", "Desert Eagle ammo"},
      {"UZI微冲子弹", "Uzi ammo"},
      {"爆能子弹", "Blaster ammo"},
      {"AK47子弹", "AK-47 ammo"},
      {"M4A1子弹", "M4A1 ammo"},
      {"霰弹", "Shotgun shells"},
      {"短射子弹", "Sawed-off shells"},
      {"SPAS子弹", "SPAS shells"},
      {"PKM子弹", "PKM ammo"},
      {"榴弹", "Grenades"},
      {"镭射子弹", "Laser cells"},
      {"磁轨炮子弹", "Railgun slugs"},
      {"RPG火箭弹", "RPG rockets"},
      {"闪光枪子弹", "Flares"},
      {"加特林子弹", "Gatling ammo"},
      {"证据", "evidence"},
      {"手机", "phones"},
      // weapons
      {"格洛克手枪", "Glock pistol"},
      {"马格南手枪", "Magnum revolver"},
      {"沙漠之鹰", "Desert Eagle"},
      {"UZI微冲", "Uzi"},
      {"爆能手枪", "Blaster pistol"},
      {"AK47", "AK-47"},
      {"M4A1步枪", "M4A1 rifle"},
      {"霰弹猎枪", "Hunting shotgun"},
      {"短射猎枪", "Sawed-off shotgun"},
      {"SPAS战斗霰弹枪", "SPAS combat shotgun"},
      {"PKM", "PKM"},
      {"榴弹发射器", "Grenade launcher"},
      {"镭射枪", "Laser gun"},
      {"磁轨炮", "Railgun"},
      {"RPG火箭发射器", "RPG launcher"},
      {"闪光枪", "Flash gun"},
      {"加特林机枪", "Gatling gun"},
      {"接力棒", "Baton"},
      {"球棒", "Baseball bat"},
      {"小刀", "Pocket knife"},
      {"撬棍", "Crowbar"},
      {"高尔夫球棒", "Golf club"},
      {"刀", "Knife"},
      {"斧", "Axe"},
      {"脚", "Kick"},
      {"拳头", "Fists"},
      {"飞机火箭弹", "Aircraft rockets"},
      {"飞机机枪", "Aircraft gun"},
  };
  return table;
}

std::string& Current() {
  static std::string language = UiTexts::kChinese;
  return language;
}

// Counts language changes. Only a difference from a remembered value matters: ShownText compares
// it to learn that it has to translate again.
int& Changes() {
  static int n = 0;
  return n;
}

// A row with holes, cut into its literal pieces: piece[0] {0} piece[1] {1} ... piece[n]; hole k
// is filled by arguments[k] where order[k] names the argument.
struct Pattern {
  const std::string* chinese;
  const std::string* english;
  std::vector<std::string> pieces;
  std::vector<int> order;
  size_t literal = 0;  // bytes of fixed text: a pattern with more of it is tried first
};

// Splits at each {digit}; a brace that opens anything else stays literal text. "现金+{0}" gives the
// pieces "现金+" and "", order 0 and literal 7, as each of the two Chinese characters takes three
// bytes. There is one piece more than there are holes, which Fit relies on. False means a plain
// row without holes.
bool Cut(const std::string& text, Pattern& p) {
  p.pieces.assign(1, std::string());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}') {
      p.order.push_back(text[i + 1] - '0');
      p.pieces.emplace_back();
      i += 2;
    } else {
      p.pieces.back() += text[i];
      ++p.literal;
    }
  }
  return !p.order.empty();
}

std::vector<Pattern>& Patterns() {
  static std::vector<Pattern> patterns;
  static size_t builtFrom = 0;
  // Add can only enlarge the table, so a changed size is enough to show that the patterns are out
  // of date.
  if (builtFrom != English().size()) {
    patterns.clear();
    for (const auto& [zh, en] : English()) {
      Pattern p{&zh, &en, {}, {}, 0};
      if (Cut(zh, p)) patterns.push_back(std::move(p));
    }
    // Specific rows must come before loose ones: "现金+500" also fits "{0}+{1}", whose fixed text is
    // 1 byte against 7 for "现金+{0}".
    std::stable_sort(patterns.begin(), patterns.end(),
                     [](const Pattern& a, const Pattern& b) { return a.literal > b.literal; });
    builtFrom = English().size();
  }
  return patterns;
}

// Fits `text` from `at` onwards to the pattern's pieces from `piece` on; holes take one
// character at least.
bool Fit(const Pattern& p, size_t piece, const std::string& text, size_t at, std::vector<std::string>& holes) {
  const std::string& lit = p.pieces[piece];
  if (text.compare(at, lit.size(), lit) != 0) return false;
  at += lit.size();
  if (piece + 1 == p.pieces.size()) return at == text.size();
  const std::string& next = p.pieces[piece + 1];
  const bool last = piece + 2 == p.pieces.size();
  // The row ends in a hole, which takes all that remains at once instead of growing byte by byte
  // through the loop below.
  if (last && next.empty()) {
    if (at >= text.size()) return false;
    holes[piece] = text.substr(at);
    return true;
  }
  // The hole first takes the shortest run that ends where the next piece occurs, and grows when
  // the rest then fails to fit. With "{0} !" and the text "A ! !", ending at the first " !" leaves
  // text over, so the search moves on and the hole becomes "A !". Starting at at + 1 keeps the
  // hole from being empty.
  for (size_t end = text.find(next, at + 1); end != std::string::npos; end = text.find(next, end + 1)) {
    holes[piece] = text.substr(at, end - at);
    if (Fit(p, piece + 1, text, end, holes)) return true;
  }
  return false;
}

// Holes are filled by number, so the English row may use them in another order or more than once.
// Values go through ShowIn themselves: "你获得了3个手机" has the holes "3" and "手机" and becomes "You have
// 3 of the phones".
std::string Fill(const std::string& english, const std::vector<std::string>& args, std::string_view language) {
  std::string out;
  for (size_t i = 0; i < english.size(); ++i) {
    if (english[i] == '{' && i + 2 < english.size() && english[i + 2] == '}') {
      // A character below '0' wraps to a huge size_t, so the bound check drops it just like a
      // number without an argument.
      const size_t k = static_cast<size_t>(english[i + 1] - '0');
      if (k < args.size()) out += UiTexts::ShowIn(language, args[k]);
      i += 2;
    } else {
      out += english[i];
    }
  }
  return out;
}

}  // namespace

bool UiTexts::IsLanguage(std::string_view language) { return language == kChinese || language == kEnglish; }

// Setting the language already in use, or an unknown one, leaves the counter alone, so followers
// do not redo their texts.
void UiTexts::SetLanguage(std::string_view language) {
  if (!IsLanguage(language) || language == Current()) return;
  Current() = std::string(language);
  ++Changes();
}

const std::string& UiTexts::Language() { return Current(); }

const std::string& UiTexts::LanguageName() { return Current(); }

int UiTexts::Version() { return Changes(); }

// May return key itself, so the reference must not outlive the caller's string.
const std::string& UiTexts::In(std::string_view language, const std::string& key) {
  if (language != kEnglish) return key;
  auto it = English().find(key);
  return it == English().end() ? key : it->second;
}

const std::string& UiTexts::Get(const std::string& key) { return In(Current(), key); }

bool UiTexts::HasChinese(std::string_view text) {
  // Every CJK ideograph and full-width sign is three bytes in UTF-8, lead byte 0xE2..0xEF.
  for (unsigned char c : text)
    if (c >= 0xE2 && c <= 0xEF) return true;
  return false;
}

std::string UiTexts::ShowIn(std::string_view language, const std::string& text) {
  // Plain ASCII such as "500" returns here, which also spares captured numbers the pattern search.
  if (language != kEnglish || !HasChinese(text)) return text;
  auto it = English().find(text);
  if (it != English().end()) return it->second;
  // A text of several lines shows line by line.
  if (text.find('\n') != std::string::npos) {
    std::string out;
    // The test is <= so that a final newline is kept: "a\n" gives "a", then an empty last line at
    // start 2. The pieces contain no newline, so the recursion does not enter this branch again
    // for them.
    for (size_t start = 0; start <= text.size();) {
      const size_t end = std::min(text.find('\n', start), text.size());
      if (start > 0) out += '\n';
      out += ShowIn(language, text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
  for (const Pattern& p : Patterns()) {
    std::vector<std::string> holes(p.order.size());
    if (!Fit(p, 0, text, 0, holes)) continue;
    // Holes arrive in the order of the Chinese row and are stored by argument number, which is how
    // Fill looks them up.
    std::vector<std::string> args(holes.size());
    for (size_t i = 0; i < holes.size(); ++i)
      if (static_cast<size_t>(p.order[i]) < args.size()) args[static_cast<size_t>(p.order[i])] = holes[i];
    return Fill(*p.english, args, language);
  }
  return text;
}

std::string UiTexts::Show(const std::string& text) { return ShowIn(Current(), text); }

// Levels outside 0 to 2 are clamped: -1 gives "低", 5 gives "高". The names are static because Get
// returns a reference to its argument when the language is Chinese.
const std::string& UiTexts::Quality(int level) {
  static const std::string names[] = {"低", "中", "高"};
  return Get(names[level <= 0 ? 0 : level >= 2 ? 2 : 1]);
}

// emplace leaves an existing row alone, so a text can be added here but not retranslated.
void UiTexts::Add(const std::string& chinese, const std::string& english) {
  if (chinese.empty()) return;
  English().emplace(chinese, english);
}

std::vector<std::string> UiTexts::ChineseTexts() {
  std::vector<std::string> out;
  out.reserve(English().size());
  for (const auto& [zh, en] : English()) out.push_back(zh);
  return out;
}

// Counts as a change even when the language was already Chinese. Rows brought in by Add stay.
void UiTexts::Reset() {
  Current() = kChinese;
  ++Changes();
}

}  // namespace game
