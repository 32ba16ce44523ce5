#pragma once
// The process-wide subject that announces the life of connection states, and the observer that
// attaches itself to it.

#include "framework/util/zoObserver.h"

// Messages of the broadcaster; the data is the object named.
constexpr int CorvaneMsgStateReconnected = 40; // a state reopened its connection (the state)
constexpr int CorvaneMsgStateConnected = 41;   // a new named state connected (the state)
constexpr int CorvaneMsgStatePoolDestroy = 42; // the state pool is being destroyed (the pool)

class TCorvaneBroadcaster : public TzoSubject {
public:
    std::string ClassName() const override { return "TCorvaneBroadcaster"; }
};

// The broadcaster, created on first use; null once its unit has shut down.
TCorvaneBroadcaster* GetCorvaneBroadcaster();
// True until the broadcaster's unit has shut down.
bool CorvaneBroadcasterAvailable();

// An observer that attaches itself to the broadcaster when created (while there is one).
class TCorvaneObserver : public TzoObserver {
public:
    TCorvaneObserver();
    std::string ClassName() const override { return "TCorvaneObserver"; }

    void AttachToBroadcaster();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo CorvaneBroadcasterUnit();
