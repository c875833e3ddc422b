// sagcalc: sag and tension of an overhead wire, an interactive console
// calculator. Takes no arguments; the dialogue is on the terminal or a pipe.
#include <clocale>
#include <cstdio>
#include <exception>

#include "app/program.h"
#include "console/charset.h"
#include "console/console.h"
#include "console/fd_device.h"

int main() {
  // Only the character type: number text is the program's own in any locale.
  std::setlocale(LC_CTYPE, "");
  try {
    sagcalc::FdDevice device;
    int code = 0;
    {
      sagcalc::Console console(device, sagcalc::ConsoleCharset());
      code = sagcalc::RunSession(console);
    }
    device.RestoreTerminal();
    return code;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "sagcalc: %s\n", failure.what());
    return 1;
  }
}
