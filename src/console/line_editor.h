// The line editor: one step per key, no I/O.
//
// A line is typed into one 128-byte buffer kept for the whole run. A typed
// character overwrites the buffer at the current position; erasing moves the
// position back without restoring anything, and Ctrl+D / Ctrl+F recall what
// the buffer holds at the position, up to the length of the previous line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sagcalc {

class LineEditor {
 public:
  static constexpr std::size_t kBufferSize = 128;
  static constexpr std::size_t kMaxLength = 126;  // room for CR LF behind

  // Starts a new line at the beginning of the buffer.
  void Begin() { position_ = 0; }

  // Applies one key (see keys.h). Appends to `echo` what the screen shows for
  // it (code page 866, backspaces included). Returns true when Enter ended
  // the line.
  bool Apply(int key, std::string& echo);

  // The line typed so far (after Enter: the whole line, without CR LF).
  std::string_view Line() const { return {reinterpret_cast<const char*>(buffer_.data()), position_}; }

 private:
  static bool Printable(unsigned char c) { return c >= 32 && c != 127; }
  void Append(unsigned char c, std::string& echo);
  void EraseOne(std::string& echo);
  bool RecallOne(std::string& echo);

  std::array<unsigned char, kBufferSize> buffer_{};
  std::size_t position_ = 0;
  std::size_t previous_length_ = 0;
};

}  // namespace sagcalc
