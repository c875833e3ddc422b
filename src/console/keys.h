// Key codes as the console hands them on, after character-set decoding:
// a code page 866 character 0..255, or one of these.
#pragma once

namespace sagcalc::key {

constexpr int kCtrlA = 1;
constexpr int kCtrlD = 4;
constexpr int kCtrlF = 6;
constexpr int kBackspace = 8;  // also Ctrl+H, and byte 127
constexpr int kEnter = 13;     // CR, LF, or CR LF
constexpr int kCtrlS = 19;
constexpr int kEsc = 27;
constexpr int kBreak = 28;     // Ctrl+\ .
constexpr int kDelete = 127;   // sent by the Backspace key of most terminals
constexpr int kSpecial = 256;  // an arrow or function key: a whole escape sequence

}  // namespace sagcalc::key
