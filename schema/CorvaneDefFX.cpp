/*
 * Owns the one TCorvaneDef through a file-level unique_ptr. Initialization creates it only once
 * and publishes it with SetCorvaneSchema. Finalization withdraws it before freeing it, so the
 * lookup is not left holding a freed pointer.
 */
#include "schema/CorvaneDefFX.h"

#include "framework/data/CorvaneSchema.h"
#include "framework/util/UnitController.h"

#include <memory>

namespace {
std::unique_ptr<TCorvaneDef> CorvaneDefInstance;

} // namespace

void CorvaneDefFX::Initialization() {
    if (CorvaneDefInstance) {
        return;
    }
    CorvaneDefInstance = std::make_unique<TCorvaneDef>();
    SetCorvaneSchema(CorvaneDefInstance.get());
}

void CorvaneDefFX::Finalization() {
    SetCorvaneSchema(nullptr);
    CorvaneDefInstance.reset();
}

const TCorvaneDef* CorvaneDef() {
    return CorvaneDefInstance.get();
}

TUnitInfo CorvaneDefFXUnit() {
    return {"CorvaneDefFX", CorvaneDefFX::Initialization, CorvaneDefFX::Finalization};
}
