// Conversion between code page 866 and the character set of the user's
// locale, through iconv.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace sagcalc {

// The character set that the console talks in: the locale's (LC_ALL,
// LC_CTYPE, LANG, as the C library reads them), or UTF-8 where that set is
// plain ASCII or iconv cannot convert it. Call after setlocale(LC_CTYPE, "").
std::string ConsoleCharset();

// One iconv conversion descriptor, closed on destruction.
class IconvHandle {
 public:
  IconvHandle(const std::string& to, const std::string& from);  // the code page 866 side tries both names
  ~IconvHandle();
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Code page 866 text to the console's set; a character the set lacks is
// written as '?'.
class Encoder {
 public:
  explicit Encoder(const std::string& charset);
  std::string Convert(std::string_view cp866);

 private:
  IconvHandle handle_;
};

// The console's set to code page 866, one byte at a time: a character is
// produced once its last byte arrives; bytes that do not decode and
// characters that code page 866 lacks are dropped.
class Decoder {
 public:
  explicit Decoder(const std::string& charset);
  // Feeds one byte; returns the decoded character (0 to 255) or -1 when none
  // is complete yet. Several characters never complete from one byte in the
  // sets the console uses; a second one is kept for the next call.
  int Feed(unsigned char byte);
  // Drops an unfinished sequence (the input ended or paused).
  void Reset();

 private:
  IconvHandle handle_;
  std::string pending_;
};

}  // namespace sagcalc
