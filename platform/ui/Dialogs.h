#pragma once
// Message boxes. Without a display a shown message goes to the installed handler; the default
// one writes it to the standard error stream.

#include <functional>
#include <string>

using TShowMessageHandler = std::function<void(const std::string& AMessage)>;

void ShowMessage(const std::string& AMessage);
// Installs the handler (an empty one restores the default) and returns the one it replaces.
TShowMessageHandler SetShowMessageHandler(TShowMessageHandler AHandler);
