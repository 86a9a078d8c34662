/*
 * Looks up display text by its Chinese wording and keeps one current language for the whole
 * process. Get passes the language held in Current to In, which reads the table for English and
 * otherwise hands the key back. SetLanguage and Reset write that language and raise the counter
 * behind Version, so a screen can compare the number it last saw with the present one and redraw
 * its texts. The state has no lock, so calls must come from one thread.
 */
#include "game/ui/UiTexts.h"

#include <map>

namespace game {

namespace {

// Chinese key, English text. Weapon names come from the catalogue's Chinese names.
const std::map<std::string, std::string, std::less<>>& English() {
  // Built on the first call and kept until exit, so references into it stay valid. Keys must
  // differ, as the map keeps one entry per key: 商店 and 商店位置 both read Shop but need separate
  // entries.
  static const std::map<std::string, std::string, std::less<>> table = {
      // panels and buttons
      {"暂停", "Paused"},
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
      {"技能点", "Skill points"},
      {"等级", "Level"},
      {"经验", "Experience"},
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

int& Changes() {
  static int n = 0;
  return n;
}

}  // namespace

bool UiTexts::IsLanguage(std::string_view language) { return language == kChinese || language == kEnglish; }

void UiTexts::SetLanguage(std::string_view language) {
  // Choosing the present language again leaves Version alone, so nothing redraws for it.
  if (!IsLanguage(language) || language == Current()) return;
  Current() = std::string(language);
  ++Changes();
}

const std::string& UiTexts::Language() { return Current(); }

const std::string& UiTexts::LanguageName() { return Current(); }

int UiTexts::Version() { return Changes(); }

// The result may be a reference to `key` itself, so the caller's string must outlive the use of
// it. In English 低 gives Low, while an unlisted key comes back as it went in.
const std::string& UiTexts::In(std::string_view language, const std::string& key) {
  if (language != kEnglish) return key;
  auto it = English().find(key);
  return it == English().end() ? key : it->second;
}

const std::string& UiTexts::Get(const std::string& key) { return In(Current(), key); }

const std::string& UiTexts::Quality(int level) {
  // Static because In may return a reference to one of these names.
  static const std::string names[] = {"低", "中", "高"};
  // Levels are clamped: -5 gives 低, 1 gives 中 and 7 gives 高, each then translated.
  return Get(names[level <= 0 ? 0 : level >= 2 ? 2 : 1]);
}

void UiTexts::Reset() {
  // Unlike SetLanguage, this counts a change even when Chinese is already set.
  Current() = kChinese;
  ++Changes();
}

}  // namespace game
