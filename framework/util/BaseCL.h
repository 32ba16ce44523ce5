#pragma once
// The empty base of the utility classes that offer class methods only; none is instantiated.

#include "platform/rtl/Classes.h"

class TBaseCL : public TObject {
public:
    TBaseCL() = delete;
};
