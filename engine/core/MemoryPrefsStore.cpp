/*
 * Keeps typed preferences in a map in memory, with one mutex taken around each access. The typed
 * setters wrap their argument in a variant and pass it to Set; the typed getters go through Get,
 * which yields a stored value only if its type matches the request. Setters and deletes return
 * true because no storage outside the map is involved.
 */
#include "engine/core/MemoryPrefsStore.h"

namespace engine {

void MemoryPrefsStore::Set(std::string_view key, Value value) {
  // Taken here and not in the typed setters, since locking a std::mutex twice on one thread is
  // undefined.
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

template <typename T>
T MemoryPrefsStore::Get(std::string_view key, T defaultValue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // No conversion between types takes place: after SetInt(key, 3), GetFloat(key, 1.0f) returns
  // 1.0f, just as for an absent key.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

bool MemoryPrefsStore::SetString(std::string_view key, std::string_view value) {
  // The view is copied into an owned string, so the entry does not depend on the caller's buffer.
  Set(key, std::string(value));
  return true;
}

std::string MemoryPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return Get<std::string>(key, std::string(defaultValue));
}

bool MemoryPrefsStore::SetInt(std::string_view key, int value) {
  Set(key, value);
  return true;
}

int MemoryPrefsStore::GetInt(std::string_view key, int defaultValue) const { return Get<int>(key, defaultValue); }

bool MemoryPrefsStore::SetFloat(std::string_view key, float value) {
  Set(key, value);
  return true;
}

float MemoryPrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  return Get<float>(key, defaultValue);
}

bool MemoryPrefsStore::HasKey(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.find(key) != values_.end();
}

bool MemoryPrefsStore::DeleteKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  // An absent key is not an error; the call still reports success.
  if (it != values_.end()) values_.erase(it);
  return true;
}

bool MemoryPrefsStore::DeleteAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.clear();
  return true;
}

std::vector<std::string> MemoryPrefsStore::Keys() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  // Copies the keys in the map's ascending order, so the list stays valid after later changes.
  for (const auto& [k, v] : values_) keys.push_back(k);
  return keys;
}

size_t MemoryPrefsStore::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.size();
}

}  // namespace engine
