#pragma once
// Stands in for the system's observers that answer a connection state's reconnect: attached to
// the broadcaster for the life of the returned observer, it gives every reconnect AAnswer().

#include <functional>
#include <memory>

#include "framework/data/DBState.h"
#include "framework/util/CorvaneBroadcaster.h"

inline std::unique_ptr<TzoObserver> AnswerReconnects(std::function<bool()> AAnswer = [] { return true; }) {
    return GetCorvaneBroadcaster()->CreateAttached(
        [answer = std::move(AAnswer)](TzoObserver*, int Msg, TObject* Data) {
            if (auto* state = dynamic_cast<TDbState*>(Data); Msg == CorvaneMsgStateReconnected && state)
                state->SetReconnectAllowed(answer());
        });
}
