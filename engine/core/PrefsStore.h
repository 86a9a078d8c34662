#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A key-value store of strings, ints and floats, the way the game keeps its settings and saved
// progress. A key holds one value of one type; setting it with another type replaces it, and
// reading it as the wrong type gives the default. Sets return false when the value could not be
// stored durably (it is still kept for this session).
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  virtual bool SetString(std::string_view key, std::string_view value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual bool SetInt(std::string_view key, int value) = 0;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual bool SetFloat(std::string_view key, float value) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual bool DeleteKey(std::string_view key) = 0;
  virtual bool DeleteAll() = 0;
  // Every key, sorted (for dumps and the dev console).
  virtual std::vector<std::string> Keys() const = 0;

  // True when sets outlive the process.
  virtual bool IsPersistent() const = 0;
  // Why the store's file could not be used as it was (empty when all went well), so the app can
  // tell the player; the same text went to the log as an error.
  virtual std::string LastOpenProblem() const { return {}; }
};

}  // namespace engine
