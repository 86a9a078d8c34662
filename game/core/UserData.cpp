/*
 * Turns the player's progress into one text of 26 fields joined by '~' and back again, and keeps
 * it in the preference store. Loading goes from SetUserData to SetData, which parses into a copy
 * and takes it over only when every check has passed; saving goes from GetData to SaveUserData.
 * The missions and the owned weapons are lists inside a field, joined by '^', so neither character
 * may occur in a stored name. GetData writes the joined mission strings and not the lists, so
 * TaskData has to run between a change to the lists and a save.
 */
#include "game/core/UserData.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/MessageText.h"
#include "engine/core/Prefs.h"

namespace game {

namespace {

// A text with n separators gives n + 1 pieces, empty ones included: "a~~b" gives "a", "" and "b",
// and an empty text gives one empty piece. SetData relies on this, since an empty mission or
// weapon field must still hold its place in the count.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The text counts only when from_chars uses up all of it, so "12x", " 12" and "+12" are refused,
// as is a number too large for int. out is written on success alone.
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

// from_chars accepts "inf" and "nan", hence the isfinite check. It ignores the locale, so the
// decimal point is "." on every system, as FormatNumber writes it.
bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  float v = 0.0f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Dropping empty pieces makes an empty field an empty list instead of a list with one empty title.
// It also closes gaps: "a^^b" gives two pieces, which is why SetData compares the lengths of the
// three mission lists afterwards.
std::vector<std::string> NonEmptyPieces(const std::string& field) {
  std::vector<std::string> out;
  for (auto& p : Split(field, '^'))
    if (!p.empty()) out.push_back(std::move(p));
  return out;
}

std::string Q(const std::string& s) { return engine::MessageText::Quote(s); }

// There is no escape for either separator: a '^' would split one name into two list pieces, and a
// '~' would shift every later field.
bool BreaksFormat(const std::string& s) { return s.find('^') != std::string::npos || s.find('~') != std::string::npos; }

// The first mission with this title decides. The result points into column itself, so it holds
// only while that list is unchanged; it is null when the title is missing or the column is too
// short to reach it.
const std::string* FindStep(const UserData& d, const std::string& title, const std::vector<std::string>& column) {
  for (size_t i = 0; i < d.nowTaskTitle.size() && i < column.size(); ++i)
    if (d.nowTaskTitle[i] == title) return &column[i];
  return nullptr;
}

}  // namespace

std::string UserData::FormatNumber(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// kept and notice describe the store and not the progress, so they are carried into the fresh
// object before it replaces this one.
void UserData::NewGame() {
  UserData fresh;
  fresh.kept = kept;
  fresh.notice = notice;
  *this = std::move(fresh);
}

void UserData::SetUserData() {
  // SetData works on a copy of this object and does not touch nowWeapones, so what an earlier
  // SaveWeapon left there has to be cleared here.
  nowWeapones.clear();
  task1.clear();
  task2.clear();
  task3.clear();
  // Both are read before any branch: SetData copies this object and NewGame carries them over, so
  // they survive whichever path follows.
  kept = engine::Prefs::Store().IsPersistent();
  notice = engine::Prefs::LastOpenProblem();
  LoadLanguage();
  if (!engine::Prefs::HasKey(kKey)) {
    NewGame();
    SaveUserData();
    return;
  }
  const std::string stored = engine::Prefs::GetString(kKey);
  std::string problem;
  if (SetData(stored, &problem)) return;
  // The text is set aside before SaveUserData below overwrites kKey. There is one such place, so a
  // later damaged save replaces an earlier one.
  engine::Prefs::SetString(kDamagedKey, stored);
  const std::string damaged = "saved progress could not be read (" + problem + "); it is kept under \"" +
                              kDamagedKey + "\" and a new game starts";
  engine::Log::Warning(damaged);
  NewGame();
  // A problem the store reported at opening stays in front, so the player is told of both.
  notice = notice.empty() ? damaged : notice + "; " + damaged;
  SaveUserData();
}

void UserData::LoadLanguage() {
  if (!engine::Prefs::HasKey(kLanguageKey)) return;
  const std::string stored = engine::Prefs::GetString(kLanguageKey);
  if (stored == "中文" || stored == "English") {
    language = stored;
    return;
  }
  engine::Log::Warning("saved language '" + stored + "' is neither 中文 nor English; the language stays " + language);
}

bool UserData::SaveLanguage() { return engine::Prefs::SetString(kLanguageKey, language); }

bool UserData::SetData(const std::string& data, std::string* problem) {
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };
  std::vector<std::string> f = Split(data, '~');
  // The exact count is checked first because the parsing below indexes f up to 25 without looking
  // at its size again.
  if (static_cast<int>(f.size()) != kFieldCount)
    return fail(std::to_string(f.size()) + " fields where " + std::to_string(kFieldCount) + " belong");

  // Parse into a copy so a damaged text changes nothing.
  UserData d = *this;
  // Slot i is field i of the stored text, in the order GetData writes it. Slot 5 is null because
  // star is a float and is parsed on its own. The pointers lead into d, so this object stays
  // untouched.
  int* ints[] = {&d.Leave,     &d.Moneys,   &d.Experience,         &d.power,
                 &d.HP,        nullptr,     &d.Sp,                 &d.MaxHp_Sp,
                 &d.SuperHp,   &d.power_Sp, &d.damage_Sp,          &d.nearAttackSpeed_Sp,
                 &d.farAttackSpeed_Sp, &d.carMaxSpeed_Sp, &d.carAddSpeed_Sp, &d.MaxHP,
                 &d.hpRegain};
  for (int i = 0; i <= 16; ++i) {
    if (i == 5) {
      if (!ParseFloat(f[5], d.star)) return fail("field 5 (star) is " + Q(f[5]) + ", not a number");
      continue;
    }
    if (!ParseInt(f[static_cast<size_t>(i)], *ints[i]))
      return fail("field " + std::to_string(i) + " is " + Q(f[static_cast<size_t>(i)]) + ", not a whole number");
  }
  if (!ParseFloat(f[17], d.soundValue)) return fail("field 17 (soundValue) is " + Q(f[17]) + ", not a number");
  if (!ParseFloat(f[18], d.musicValue)) return fail("field 18 (musicValue) is " + Q(f[18]) + ", not a number");
  if (!ParseFloat(f[19], d.viewDistance)) return fail("field 19 (viewDistance) is " + Q(f[19]) + ", not a number");
  if (!ParseInt(f[20], d.qualityLevel)) return fail("field 20 (qualityLevel) is " + Q(f[20]) + ", not a whole number");
  // Field 25 stands behind the lists in the text but is read here with the other numbers.
  if (!ParseFloat(f[25], d.screenSpeed)) return fail("field 25 (screenSpeed) is " + Q(f[25]) + ", not a number");

  // The lists pair up by position: titles "a^b", steps "1^2" and indexes "0^3" mean mission a at
  // step 1, index 0, and mission b at step 2, index 3.
  d.nowTaskTitle = NonEmptyPieces(f[21]);
  d.nowLeavel = NonEmptyPieces(f[22]);
  d.nowTaskIndex = NonEmptyPieces(f[23]);
  // The three lists describe the same missions position by position; uneven lists cannot be paired.
  if (d.nowLeavel.size() != d.nowTaskTitle.size() || d.nowTaskIndex.size() != d.nowTaskTitle.size())
    return fail("the mission lists hold " + std::to_string(d.nowTaskTitle.size()) + " titles, " +
                std::to_string(d.nowLeavel.size()) + " steps and " + std::to_string(d.nowTaskIndex.size()) +
                " indexes");
  // The weapon list is taken over as text and not split here, so a malformed entry in it does not
  // fail the load.
  d.Weapones = f[24];
  // Rebuilds str1 to str3 from the lists just read, so that the next GetData writes the same
  // missions back.
  d.TaskData();
  *this = std::move(d);
  return true;
}

// The order of this array is the stored format. SetData reads by position, so adding or moving a
// field means changing both methods and kFieldCount together, and texts stored earlier no longer
// match. str1 to str3 go out as TaskData last left them.
std::string UserData::GetData() const {
  const std::string fields[kFieldCount] = {
      std::to_string(Leave),
      std::to_string(Moneys),
      std::to_string(Experience),
      std::to_string(power),
      std::to_string(HP),
      FormatNumber(star),
      std::to_string(Sp),
      std::to_string(MaxHp_Sp),
      std::to_string(SuperHp),
      std::to_string(power_Sp),
      std::to_string(damage_Sp),
      std::to_string(nearAttackSpeed_Sp),
      std::to_string(farAttackSpeed_Sp),
      std::to_string(carMaxSpeed_Sp),
      std::to_string(carAddSpeed_Sp),
      std::to_string(MaxHP),
      std::to_string(hpRegain),
      FormatNumber(soundValue),
      FormatNumber(musicValue),
      FormatNumber(viewDistance),
      std::to_string(qualityLevel),
      str1,
      str2,
      str3,
      Weapones,
      FormatNumber(screenSpeed)};
  std::string out;
  for (int i = 0; i < kFieldCount; ++i) {
    if (i) out += '~';
    out += fields[i];
  }
  return out;
}

bool UserData::SaveUserData() { return engine::Prefs::SetString(kKey, GetData()); }

// Replaces the whole owned list rather than adding to it. Weapons A with 17 and B with 5 give
// "A,17^B,5^" in nowWeapones and "A,17^B,5" in Weapones. A comma in a name is refused too, since
// it divides the name from the ammunition.
void UserData::SaveWeapon(const std::vector<SavedWeapon>& weapons) {
  nowWeapones.clear();
  for (const SavedWeapon& w : weapons) {
    if (w.weaponName.empty() || BreaksFormat(w.weaponName) || w.weaponName.find(',') != std::string::npos) {
      engine::Log::Warning("save: weapon name '" + w.weaponName + "' cannot be stored; left out of the owned weapons");
      continue;
    }
    nowWeapones += w.weaponName + "," + std::to_string(w.maxButtle) + "^";
  }
  Weapones = nowWeapones.empty() ? std::string() : nowWeapones.substr(0, nowWeapones.size() - 1);
  SaveUserData();
}

bool UserData::SaveTask(const std::string& title, const std::string& leavel, const std::string& index) {
  for (const std::string* s : {&title, &leavel, &index})
    if (s->empty() || BreaksFormat(*s)) {
      engine::Log::Warning("save: mission '" + title + "' step '" + leavel + "' index '" + index +
                           "' cannot be stored (empty, or holds '^' or '~'); the missions are unchanged");
      return false;
    }
  exist = false;
  // The search does not stop at the first hit, so entries sharing a title all end with the same
  // step and index.
  for (size_t i = 0; i < nowTaskTitle.size(); ++i) {
    if (nowTaskTitle[i] != title) continue;
    nowLeavel[i] = leavel;
    nowTaskIndex[i] = index;
    exist = true;
  }
  if (!exist) {
    nowTaskTitle.push_back(title);
    nowLeavel.push_back(leavel);
    nowTaskIndex.push_back(index);
  }
  // The joined strings must be rebuilt before the save, or the former missions would be written.
  TaskData();
  // The result is not passed on: true from SaveTask means the mission was recorded, not that the
  // store kept it durably.
  SaveUserData();
  return true;
}

void UserData::OverTask(const std::string& title) {
  // i stays where it is after an erase because the next entry has moved into that place; two
  // neighbours with the same title both go.
  for (size_t i = 0; i < nowTaskTitle.size();) {
    if (nowTaskTitle[i] != title) {
      ++i;
      continue;
    }
    nowTaskTitle.erase(nowTaskTitle.begin() + static_cast<std::ptrdiff_t>(i));
    // The lists are public and may differ in length, so each is checked before its entry is
    // erased.
    if (i < nowLeavel.size()) nowLeavel.erase(nowLeavel.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < nowTaskIndex.size()) nowTaskIndex.erase(nowTaskIndex.begin() + static_cast<std::ptrdiff_t>(i));
  }
  TaskData();
  SaveUserData();
}

// 0 stands for an unknown title and for a step that is not a whole number, so a caller cannot tell
// either from a stored 0.
int UserData::GetTaskLeavel(const std::string& title) const {
  int v = 0;
  const std::string* s = FindStep(*this, title, nowLeavel);
  return s && ParseInt(*s, v) ? v : 0;
}

int UserData::GetTaskIndex(const std::string& title) const {
  int v = 0;
  const std::string* s = FindStep(*this, title, nowTaskIndex);
  return s && ParseInt(*s, v) ? v : 0;
}

// Joins each list with a '^' behind every piece, then cuts the last one: steps 1 and 2 give task2
// "1^2^" and str2 "1^2".
void UserData::TaskData() {
  str1.clear();
  str2.clear();
  str3.clear();
  task1.clear();
  task2.clear();
  task3.clear();
  for (size_t i = 0; i < nowTaskTitle.size(); ++i) {
    task1 += nowTaskTitle[i] + "^";
    // A list shorter than the titles adds an empty piece, which keeps the positions of the three
    // texts in step.
    task2 += (i < nowLeavel.size() ? nowLeavel[i] : std::string()) + "^";
    task3 += (i < nowTaskIndex.size() ? nowTaskIndex[i] : std::string()) + "^";
  }
  // Without missions there is no trailing '^' to cut, and str1 to str3 stay empty as cleared
  // above.
  if (task1.empty()) return;
  str1 = task1.substr(0, task1.size() - 1);
  str2 = task2.substr(0, task2.size() - 1);
  str3 = task3.substr(0, task3.size() - 1);
}

// The scratch members are included, so a dump shows the mission lists next to the joined texts
// made from them.
nlohmann::json UserData::ToJson() const {
  return nlohmann::json{
      {"Leave", Leave},
      {"Moneys", Moneys},
      {"Experience", Experience},
      {"power", power},
      {"MaxHP", MaxHP},
      {"HP", HP},
      {"hpRegain", hpRegain},
      {"star", star},
      {"Sp", Sp},
      {"MaxHp_Sp", MaxHp_Sp},
      {"SuperHp", SuperHp},
      {"power_Sp", power_Sp},
      {"damage_Sp", damage_Sp},
      {"nearAttackSpeed_Sp", nearAttackSpeed_Sp},
      {"farAttackSpeed_Sp", farAttackSpeed_Sp},
      {"carMaxSpeed_Sp", carMaxSpeed_Sp},
      {"carAddSpeed_Sp", carAddSpeed_Sp},
      {"soundValue", soundValue},
      {"musicValue", musicValue},
      {"viewDistance", viewDistance},
      {"screenSpeed", screenSpeed},
      {"qualityLevel", qualityLevel},
      {"nowWeapones", nowWeapones},
      {"Weapones", Weapones},
      {"nowTaskTitle", nowTaskTitle},
      {"nowLeavel", nowLeavel},
      {"nowTaskIndex", nowTaskIndex},
      {"exist", exist},
      {"task1", task1},
      {"task2", task2},
      {"task3", task3},
      {"str1", str1},
      {"str2", str2},
      {"str3", str3},
      {"save", {{"kept", kept}, {"notice", notice}}},
      {"language", language},
  };
}

}  // namespace game
