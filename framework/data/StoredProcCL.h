#pragma once
// Questions to the server's catalogue about stored procedures: whether one exists, and whether it
// has a parameter of a given name. Names are passed as parameters, never pasted into the text.

#include "framework/data/BaseX.h"

#include <string>

class TStoredProcCL : public TObject {
public:
    std::string ClassName() const override { return "TStoredProcCL"; }

    // False for an empty name, without asking the server.
    static bool StoredProcExists(TXState* AState, const std::string& AStoredProcName);
    // Whether the procedure has the parameter "@" + AParameterName; False when either name is
    // empty, without asking the server.
    static bool CheckIfParameterExists(TXState* AState, const std::string& AStoredProcName,
                                       const std::string& AParameterName);
};
