/*
 * Asks isatty about descriptor 2, so output redirected to a file gives false.
 */
#include "platform/Terminal.h"

#include <unistd.h>

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}
