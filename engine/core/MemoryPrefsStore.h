/*
 * Declares a PrefsStore backed by a mutex-guarded map instead of a file. A key holds one value of
 * one type at a time, so writing it as another type replaces the old entry.
 */
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "engine/core/PrefsStore.h"

namespace engine {

// Prefs that live as long as the object: tests, and the fallback when no file can be used.
class MemoryPrefsStore : public PrefsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  bool SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool SetInt(std::string_view key, int value) override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  bool SetFloat(std::string_view key, float value) override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  bool HasKey(std::string_view key) const override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<std::string> Keys() const override;
  bool IsPersistent() const override { return false; }

  void Set(std::string_view key, Value value);
  size_t Size() const;

 private:
  // Defined in the .cpp file, which works because it is private and its callers are there too.
  template <typename T>
  T Get(std::string_view key, T defaultValue) const;

  // Mutable so that the const getters can lock it.
  mutable std::mutex mutex_;
  // The transparent comparator lets find take a string_view without building a temporary
  // std::string.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
