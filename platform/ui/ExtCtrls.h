#pragma once
// A headless panel: a container with a caption and a bevel.

#include <string>

#include "platform/ui/Controls.h"

enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TWinControl {
public:
    explicit TCustomPanel(TComponent* AOwner) : TWinControl(AOwner) {}
    std::string ClassName() const override { return "TCustomPanel"; }

    std::string Caption;
    TPanelBevel BevelOuter = TPanelBevel::bvRaised;
};
