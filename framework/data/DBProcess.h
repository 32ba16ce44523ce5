#pragma once
// TDbProcess: diagnostics on the server's process list, run as a query on a connection state:
// the last error and process id of a connection, the process blocking another one, and the
// processes connected to a database.

#include "framework/data/BaseX.h"

#include <string>

class TThread;

class TDbProcess : public TBaseQuery {
public:
    explicit TDbProcess(TComponent* AOwner) : TBaseQuery(AOwner) {}
    std::string ClassName() const override { return "TDbProcess"; }

    void SelectErrorStatus();
    // The process that blocks process SPId.
    void SelectProcessInfo(int SPId);
    // The processes of the product's client programs connected to ADatabaseName.
    void SelectCorvaneConnections(const std::string& ADatabaseName);
    // Every process connected to ADatabaseName but this query's own.
    void SelectAllConnections(const std::string& ADatabaseName);

    // The last error of AState's connection, its process id kept in SPId; -1 (and SPId -1) when
    // nothing could be read. Never raises.
    int GetErrorStatus(TXState* AState);
    // Looks for the process blocking SPId up to ten times, 200 ms apart; gives the tries left
    // (0 when none was found) and stays open on what it found.
    int TraceProcessInfo(int SPId);

    int SPId() const { return FSPId; }
    TThread* Thread() const { return FThread; }
    void SetThread(TThread* Value) { FThread = Value; }

private:
    void SetCommentedText(const std::string& AMethod, const std::string& AText);

    int FError = 0;
    int FSPId = 0;
    TThread* FThread = nullptr;
};
