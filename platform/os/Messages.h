#pragma once
// The calling thread's window messages.

// Handles the messages that are waiting, then returns. Without a window system it does nothing.
void ProcessMessages();
