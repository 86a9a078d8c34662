#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/PrefsStore.h"

namespace engine {

// The game-wide preference store. Starts as an in-memory store; the app opens the file store at
// start-up (OpenFile(DataDir / "prefs.db")) and tests install their own or call Reset().
class Prefs {
 public:
  static PrefsStore& Store();
  static void Use(std::unique_ptr<PrefsStore> store);
  // Opens the SQLite store at path and makes it current. False when it could not be used as it
  // was (see LastOpenProblem); the store is usable either way.
  static bool OpenFile(const std::filesystem::path& path);
  static std::string LastOpenProblem() { return Store().LastOpenProblem(); }
  // A fresh, empty in-memory store.
  static void Reset();

  // $XDG_DATA_HOME/citybreak, else ~/.local/share/citybreak; created when missing (a failure to
  // create it is logged, and opening the store there will say so too).
  static std::filesystem::path DefaultDataDir();

  static bool SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return Store().GetFloat(key, defaultValue);
  }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
  static bool DeleteAll() { return Store().DeleteAll(); }
};

}  // namespace engine
