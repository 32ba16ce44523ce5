/*
 * One handler, held in a function-local static that is set to the standard-error writer on first
 * use, receives every ShowMessage call until SetShowMessageHandler swaps it.
 */
#include "platform/ui/Dialogs.h"

#include <iostream>
#include <utility>

namespace {

void WriteToStandardError(const std::string& AMessage) {
    std::cerr << AMessage << '\n';
}

TShowMessageHandler& Handler() {
    static TShowMessageHandler handler = WriteToStandardError;
    return handler;
}

} // namespace

void ShowMessage(const std::string& AMessage) {
    Handler()(AMessage);
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler AHandler) {
    if (!AHandler)
        AHandler = WriteToStandardError;
    // std::exchange installs the new handler and returns the one it replaced.
    return std::exchange(Handler(), std::move(AHandler));
}
