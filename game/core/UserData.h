#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// Everything that survives between runs: progress, skill points, settings, the missions in progress
// and the owned weapons. Stored as one "~"-separated text under "userData" in the preference store.
class UserData {
 public:
  static inline const std::string kKey = "userData";
  // Where a stored text that could not be read is kept, so a damaged save is never just dropped.
  static inline const std::string kDamagedKey = "userData.damaged";
  static constexpr int kFieldCount = 26;
  // The shown language, a setting the progress text has no field for: kept under its own key, so
  // the progress text stays as it is.
  static inline const std::string kLanguageKey = "userData.language";

  // One owned weapon as the save keeps it: its catalogue name and spare ammunition.
  struct SavedWeapon {
    std::string weaponName;
    int maxButtle = 0;
  };

  int Leave = 1;
  int Moneys = 1000;
  int Experience = 0;
  int power = 100;
  int MaxHP = 100;
  int HP = 100;
  int hpRegain = 2;
  float star = 0.0f;  // wanted level, 0.2 per star
  int Sp = 0;
  int MaxHp_Sp = 0;
  int SuperHp = 0;
  int power_Sp = 0;
  int damage_Sp = 0;
  int nearAttackSpeed_Sp = 0;
  int farAttackSpeed_Sp = 0;
  int carMaxSpeed_Sp = 0;
  int carAddSpeed_Sp = 0;
  float soundValue = 0.0f;
  float musicValue = 0.0f;
  float viewDistance = 100.0f;
  float screenSpeed = 3.0f;
  int qualityLevel = 1;
  std::string nowWeapones;  // scratch of SaveWeapon
  std::string Weapones;     // "name,ammo^name,ammo"; empty on a new game
  std::vector<std::string> nowTaskTitle;
  std::vector<std::string> nowLeavel;
  std::vector<std::string> nowTaskIndex;
  bool exist = false;  // scratch of SaveTask
  std::string task1, task2, task3;  // scratch of TaskData
  std::string str1, str2, str3;     // the mission lists joined for saving
  // Not stored: whether this run's changes reach the disk (known once SetUserData has run), and
  // what the player is to be told about the save (a damaged save kept aside, or why progress will
  // not be kept); empty when all is well.
  bool kept = false;
  std::string notice;
  // "中文" or "English"; read by SetUserData, written at once by SaveLanguage.
  std::string language = "中文";

  // Loads the stored progress, or starts a new game and stores it at once. A stored text that
  // cannot be read is kept under kDamagedKey, reported in one log line, and a new game begins.
  // Fills kept and notice from the preference store, which has already logged its own problem.
  void SetUserData();
  // Parses the stored format. False (with the reason in problem) for a damaged text, which leaves
  // every field as it was.
  bool SetData(const std::string& data, std::string* problem = nullptr);
  std::string GetData() const;
  // False when the store could not keep it durably (it is still kept for this run). Quiet: the
  // store says why once, at open or at the first write that fails.
  bool SaveUserData();
  // The kept language; a stored name that is neither language is reported and ignored.
  void LoadLanguage();
  bool SaveLanguage();
  // The new-game values of every field (nothing stored).
  void NewGame();

  void SaveWeapon(const std::vector<SavedWeapon>& weapons);
  // Records or updates a mission in progress and saves. Texts that are empty or hold a separator
  // ("^" or "~") would break the stored format: refused with a log line, nothing changes.
  bool SaveTask(const std::string& title, const std::string& leavel, const std::string& index);
  // Forgets every mission with this title and saves (also when there was none).
  void OverTask(const std::string& title);
  int GetTaskLeavel(const std::string& title) const;
  int GetTaskIndex(const std::string& title) const;
  void TaskData();

  // Every field by its name, and "save": {kept, notice}, for the state dump.
  nlohmann::json ToJson() const;

  // Decimal text with "." and no grouping, read back to the same value.
  static std::string FormatNumber(float v);
};

}  // namespace game
