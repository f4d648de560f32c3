// The system's text type: a length byte and at most N characters of code page 437.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// Every stored text has a maximum length; assigning or appending past it keeps the first N
// characters, so a value can never overrun its field. Bytes 128 to 255 are ordinary characters.
template <int N>
class Text {
  static_assert(N >= 1 && N <= 255, "a text holds 1 to 255 characters");

 public:
  static constexpr int kMax = N;

  constexpr Text() = default;
  Text(std::string_view s) { Assign(s); }
  Text(const char* s) { Assign(std::string_view(s)); }
  template <int M>
  Text(const Text<M>& other) {
    Assign(other.view());
  }

  Text& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  Text& operator=(const char* s) {
    Assign(std::string_view(s));
    return *this;
  }
  template <int M>
  Text& operator=(const Text<M>& other) {
    Assign(other.view());
    return *this;
  }

  void Assign(std::string_view s) {
    size_t n = s.size() < size_t(N) ? s.size() : size_t(N);
    // A forward copy: the source may be a later part of this text, and an empty view may hold
    // no pointer at all.
    for (size_t i = 0; i < n; ++i) chars_[i] = s[i];
    length_ = uint8_t(n);
  }
  void Append(std::string_view s) {
    size_t room = size_t(N) - length_;
    size_t n = s.size() < room ? s.size() : room;
    for (size_t i = 0; i < n; ++i) chars_[length_ + i] = s[i];
    length_ = uint8_t(length_ + n);
  }
  void Append(char c) {
    if (length_ < N) chars_[length_++] = c;
  }
  template <int M>
  void Append(const Text<M>& other) {
    Append(other.view());
  }
  Text& operator+=(std::string_view s) {
    Append(s);
    return *this;
  }
  Text& operator+=(char c) {
    Append(c);
    return *this;
  }

  // Keeps the first n characters (n larger than the length changes nothing).
  void Truncate(int n) {
    if (n >= 0 && n < length_) length_ = uint8_t(n);
  }
  void Clear() { length_ = 0; }

  int size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return chars_; }
  char* data() { return chars_; }
  char operator[](int i) const { return chars_[i]; }
  char& operator[](int i) { return chars_[i]; }
  std::string_view view() const { return std::string_view(chars_, length_); }
  operator std::string_view() const { return view(); }

  bool operator==(std::string_view s) const { return view() == s; }
  bool operator==(const char* s) const { return view() == std::string_view(s); }
  template <int M>
  bool operator==(const Text<M>& other) const {
    return view() == other.view();
  }

 private:
  uint8_t length_ = 0;
  char chars_[N] = {};
};

// The common full-length text.
using Str = Text<255>;
