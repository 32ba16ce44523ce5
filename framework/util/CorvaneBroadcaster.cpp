/*
 * Keeps one broadcaster, created lazily behind a unique_ptr, with a flag set at shut-down. After
 * shut-down, requests return null instead of creating a new broadcaster. Observers attach
 * themselves at construction through GetCorvaneBroadcaster.
 */
#include "framework/util/CorvaneBroadcaster.h"

#include <memory>

#include "framework/util/UnitController.h"

namespace {

std::unique_ptr<TCorvaneBroadcaster> CorvaneBroadcasterInstance;
bool BroadcasterFinalized = false;

class TUnitController {
public:
    static void Initialization() { BroadcasterFinalized = false; }

    // The instance is moved out and destroyed first; the guard's destructor sets the flag
    // afterwards, also when destruction raises.
    static void Finalization() {
        struct MarkFinalized {
            ~MarkFinalized() { BroadcasterFinalized = true; }
        } mark;
        std::unique_ptr<TCorvaneBroadcaster> instance = std::move(CorvaneBroadcasterInstance);
        instance.reset();
    }
};

} // namespace

TCorvaneBroadcaster* GetCorvaneBroadcaster() {
    if (BroadcasterFinalized)
        return nullptr;
    // Created on the first request after start-up, so a unit that never asks never builds one.
    if (!CorvaneBroadcasterInstance)
        CorvaneBroadcasterInstance = std::make_unique<TCorvaneBroadcaster>();
    return CorvaneBroadcasterInstance.get();
}

bool CorvaneBroadcasterAvailable() {
    return !BroadcasterFinalized;
}

TCorvaneObserver::TCorvaneObserver() {
    AttachToBroadcaster();
}

void TCorvaneObserver::AttachToBroadcaster() {
    if (TCorvaneBroadcaster* broadcaster = GetCorvaneBroadcaster())
        broadcaster->Attach(this);
}

TUnitInfo CorvaneBroadcasterUnit() {
    return {"CorvaneBroadcaster", TUnitController::Initialization, TUnitController::Finalization};
}
