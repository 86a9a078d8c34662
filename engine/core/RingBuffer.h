/*
 * Keeps a fixed-size history in one vector, described by the slot of the oldest value and a count.
 * Readers and iterators use logical positions, and only operator[] and push_back turn these into
 * slots that wrap round the end. An iterator therefore marks a position, not a value: after a push
 * into a full buffer it reads the next newer value.
 */
#pragma once
#include <cassert>
#include <cstddef>
#include <iterator>
#include <vector>

namespace engine {

// The last `capacity` values pushed, oldest first. All the storage is taken at construction, so
// pushing never allocates: a full buffer overwrites its oldest value. Index 0 is the oldest.
template <typename T>
class RingBuffer {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const_iterator(const RingBuffer* ring, size_t index) : ring_(ring), index_(index) {}
    reference operator*() const { return (*ring_)[index_]; }
    pointer operator->() const { return &(*ring_)[index_]; }
    // A negative n wraps in size_t and wraps back in the sum: index 5 with n = -2 gives 3.
    reference operator[](difference_type n) const { return (*ring_)[index_ + static_cast<size_t>(n)]; }
    const_iterator& operator++() { ++index_; return *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++index_; return t; }
    const_iterator& operator--() { --index_; return *this; }
    const_iterator operator--(int) { const_iterator t = *this; --index_; return t; }
    const_iterator& operator+=(difference_type n) { index_ += static_cast<size_t>(n); return *this; }
    const_iterator& operator-=(difference_type n) { index_ -= static_cast<size_t>(n); return *this; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      // Subtracted as signed numbers, so a before b gives a negative distance.
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    // Only positions are compared, so both iterators must come from the same buffer.
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

   private:
    const RingBuffer* ring_ = nullptr;
    size_t index_ = 0;
  };

  // Fills the slots with default-constructed values, so T needs a default constructor.
  explicit RingBuffer(size_t capacity) : slots_(capacity) {}

  size_t capacity() const { return slots_.size(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // With capacity 0 the buffer is both empty and full.
  bool full() const { return size_ == slots_.size(); }

  const T& operator[](size_t i) const {
    assert(i < size_);
    // With 4 slots and head_ 3, i = 2 reads slot 5 % 4 = 1.
    return slots_[(head_ + i) % slots_.size()];
  }
  const T& front() const { return (*this)[0]; }
  // Needs a non-empty buffer: size_ - 1 would wrap at 0.
  const T& back() const { return (*this)[size_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  // Stores value after the newest one, dropping the oldest when full; nothing with no capacity.
  void push_back(const T& value) {
    if (slots_.empty()) return;
    if (full()) {
      // With 1, 2, 3 stored and head_ 0, pushing 4 replaces 1 and moves head_ to 1, so reading
      // gives 2, 3, 4.
      slots_[head_] = value;
      head_ = (head_ + 1) % slots_.size();
    } else {
      slots_[(head_ + size_) % slots_.size()] = value;
      ++size_;
    }
  }
  // Old values stay in their slots, with whatever they own, until overwritten.
  void clear() {
    head_ = 0;
    size_ = 0;
  }

 private:
  std::vector<T> slots_;
  size_t head_ = 0;  // slot of the oldest value
  size_t size_ = 0;
};

}  // namespace engine
