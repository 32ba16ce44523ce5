#pragma once
// The framework's structured log messages and the producer side of its logger. The process-wide
// logger is absent unless a program supplies one: callers test FileLoggerInstance() before each
// call, so an absent logger costs nothing.

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/VarRec.h"

enum TLogEntryType { letNone, letInfo, letDebug, letWarning, letError };
enum TParamPrintStyle { ppsBasic, ppsBasic2, ppsExtended };

using TParamNameArray = std::vector<std::string>;

// Message numbers of PostLogMessage.
constexpr int LogMsgStringList = 0x400;
constexpr int LogMsgParameterList = 0x401;

// Tables for a logger's formatting.
extern const std::array<const char*, 2> LogBooleanNames;
extern const std::array<const char*, 18> LogVarRecKindNames;
extern const std::array<const char*, 5> LogEntryPrefixes;

// The producers fill EntryType and the payload; UserNumber, GUID and MethodName are the logger's.
class TLogMessage : public TObject {
public:
    std::string ClassName() const override { return "TLogMessage"; }
    TLogEntryType EntryType = letNone;
    int UserNumber = 0;
    std::string GUID;
    std::string MethodName;
};

class TParameterList : public TLogMessage {
public:
    std::string ClassName() const override { return "TParameterList"; }
    std::string Text;
    TParamPrintStyle Style = ppsBasic;
    TParamNameArray ParamNameArray;
    TConstArray ConstArray;
};

class TStringListLog : public TLogMessage {
public:
    std::string ClassName() const override { return "TStringListLog"; }
    TStringList StringList;
};

// Keeps the current user number under its own lock.
class TLogWriter {
public:
    void SetUserNumber(int AUserNumber);
    int UserNumber() const;

private:
    mutable std::mutex FLock;
    int FUserNumber = 0;
};

// The producer interface of a logger. A supplied logger derives from it and implements
// PostLogMessage, which receives every message and takes ownership of it. The method context
// belongs to the logging thread.
class TFileLogger : public TComponent {
public:
    explicit TFileLogger(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TFileLogger"; }

    void AddText(TLogEntryType AEntryType, const std::string& AText);
    void AddText(TLogEntryType AEntryType, const std::string& AMethodName, const std::string& AText);
    void AddStrings(TLogEntryType AEntryType, const TStrings& ALines);
    void AddStrings(TLogEntryType AEntryType, const std::string& AMethodName, const TStrings& ALines);
    // ANames are separated by ";" or ","; their number must equal the number of values, otherwise
    // Exception is raised and nothing is posted. Pointers and objects are posted as short texts.
    void Add(TLogEntryType AEntryType, const std::string& AText, const std::string& ANames,
             const TConstArray& AArgs, TParamPrintStyle AStyle);
    void Add(TLogEntryType AEntryType, const std::string& AMethodName, const std::string& AText,
             const std::string& ANames, const TConstArray& AArgs, TParamPrintStyle AStyle);

    void EnterMethod(const std::string& AName);
    void ExitMethod();
    // The innermost method entered; "N/A" when none.
    std::string CurrentMethod() const;
    const std::string& MethodContext() const { return FMethodContext; }

    void SetUserNumber(int AUserNumber) { FWriter.SetUserNumber(AUserNumber); }
    const TLogWriter& Writer() const { return FWriter; }

protected:
    virtual void PostLogMessage(TLogEntryType AEntryType, int AMsgNumber,
                                std::unique_ptr<TLogMessage> AMessage) = 0;

private:
    std::string FMethodContext;
    TLogWriter FWriter;
};

// The process-wide logger; null unless a program sets one (the library never does).
TFileLogger* FileLoggerInstance();
void SetFileLoggerInstance(TFileLogger* ALogger);

// The text a message holds in place of a pointer or an object value.
TVarRec LogValueCopy(const TVarRec& AValue);

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo FileLogUnit();
