/*
 * Leaves message handling empty on POSIX, where no window system exists.
 */
#include "platform/os/Messages.h"

void ProcessMessages() {}
