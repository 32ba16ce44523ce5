/*
 * The producer side of the framework logger. Each Add, AddText or AddStrings call builds a
 * TLogMessage and copies its values, so pointers and objects become text. It then hands the
 * message to the subclass's PostLogMessage with a message number. The overloads that take a method
 * name wrap the call in TMethodScope, so the name sits on the method context only while that call
 * runs. The method context is a ";"-joined list of quoted names that EnterMethod pushes and
 * ExitMethod pops.
 */
#include "framework/log/FileLog.h"

#include <cstdint>
#include <cstdio>

#include "framework/util/UnitController.h"
#include "platform/rtl/Exception.h"

const std::array<const char*, 2> LogBooleanNames = {"False", "True"};
const std::array<const char*, 18> LogVarRecKindNames = {
    "vtInteger",  "vtBoolean", "vtChar",      "vtExtended",   "vtString",    "vtPointer",
    "vtPChar",    "vtObject",  "vtClass",     "vtWideChar",   "vtPWideChar", "vtAnsiString",
    "vtCurrency", "vtVariant", "vtInterface", "vtWideString", "vtInt64",     "vtUnicodeString"};
// One prefix per TLogEntryType, in enum order, with an empty one for letNone.
const std::array<const char*, 5> LogEntryPrefixes = {"", "Info.: ", "Debug: ", "Warn.:", "Error: "};

namespace {

// The process-wide logger; it changes only through SetFileLoggerInstance and unit start-up.
TFileLogger* Instance = nullptr;

class TUnitController {
public:
    static void Initialization() { Instance = nullptr; }
    static void Finalization() {}
};

// Leaves the method on every way out of a scope.
class TMethodScope {
public:
    // Enters in the constructor and exits in the destructor, so the context is restored even when
    // the wrapped call raises.
    TMethodScope(TFileLogger& ALogger, const std::string& AName) : FLogger(ALogger) {
        FLogger.EnterMethod(AName);
    }
    ~TMethodScope() { FLogger.ExitMethod(); }
    TMethodScope(const TMethodScope&) = delete;
    TMethodScope& operator=(const TMethodScope&) = delete;

private:
    TFileLogger& FLogger;
};

// The names before each ";", as taken from the front one at a time; a trailing ";" adds nothing.
TParamNameArray SplitNames(const std::string& ANames) {
    // Commas count as separators too, so "A;B,C" gives A, B and C. Names are not trimmed: "A, B"
    // gives "A" and " B", "A;;B" keeps an empty middle name, and an empty string gives no names.
    std::string names = ANames;
    for (char& ch : names) {
        if (ch == ',')
            ch = ';';
    }
    TParamNameArray result;
    size_t start = 0;
    while (start < names.size()) {
        const size_t end = names.find(';', start);
        if (end == std::string::npos) {
            result.push_back(names.substr(start));
            break;
        }
        result.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string PointerText(const void* APointer) {
    // Two hex digits per pointer byte plus the terminator; the address is zero-padded to that
    // width, which is 16 digits with 8-byte pointers.
    char buffer[2 * sizeof(void*) + 1];
    std::snprintf(buffer, sizeof buffer, "%0*jX", static_cast<int>(2 * sizeof(void*)),
                  static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(APointer)));
    return buffer;
}

std::string ObjectText(const TObject& AObject) {
    std::string text = AObject.ClassName();
    if (const auto* component = dynamic_cast<const TComponent*>(&AObject))
        text += " (" + component->Name() + ")";
    else if (const auto* strings = dynamic_cast<const TStrings*>(&AObject))
        // TStrings keeps no spare capacity of its own: it equals the count.
        text += " (capacity=" + std::to_string(strings->Count()) +
                ", count=" + std::to_string(strings->Count()) + ")";
    return text;
}

} // namespace

void TLogWriter::SetUserNumber(int AUserNumber) {
    std::lock_guard<std::mutex> guard(FLock);
    FUserNumber = AUserNumber;
}

int TLogWriter::UserNumber() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FUserNumber;
}

TVarRec LogValueCopy(const TVarRec& AValue) {
    // Pointers and objects become short strings, so the message carries text rather than the
    // address or the object itself. Every other kind is returned unchanged.
    switch (AValue.VType()) {
    case vtPointer:
        return TVarRec::ShortString(
            std::string("$_H_") + "Pointer = " +
            (AValue.VPointer() == nullptr ? " ^(NIL)" : " ^(" + PointerText(AValue.VPointer()) + ")"));
    case vtObject:
        return TVarRec::ShortString(
            std::string("$_H_") +
            "TObject = " + (AValue.VObject() == nullptr ? " ^(NIL)" : ObjectText(*AValue.VObject())));
    default:
        return AValue;
    }
}

void TFileLogger::AddText(TLogEntryType AEntryType, const std::string& AText) {
    TStringList lines;
    // Split at line breaks, so each line becomes one entry of the posted list.
    lines.SetText(AText);
    AddStrings(AEntryType, lines);
}

void TFileLogger::AddText(TLogEntryType AEntryType, const std::string& AMethodName,
                          const std::string& AText) {
    TMethodScope scope(*this, AMethodName);
    AddText(AEntryType, AText);
}

void TFileLogger::AddStrings(TLogEntryType AEntryType, const TStrings& ALines) {
    auto message = std::make_unique<TStringListLog>();
    message->EntryType = AEntryType;
    // The lines are copied, so the caller may change its list after the call.
    message->StringList.Assign(ALines);
    PostLogMessage(AEntryType, LogMsgStringList, std::move(message));
}

void TFileLogger::AddStrings(TLogEntryType AEntryType, const std::string& AMethodName,
                             const TStrings& ALines) {
    TMethodScope scope(*this, AMethodName);
    AddStrings(AEntryType, ALines);
}

void TFileLogger::Add(TLogEntryType AEntryType, const std::string& AText, const std::string& ANames,
                      const TConstArray& AArgs, TParamPrintStyle AStyle) {
    auto message = std::make_unique<TParameterList>();
    message->EntryType = AEntryType;
    message->Text = AText;
    message->Style = AStyle;
    message->ParamNameArray = SplitNames(ANames);
    message->ConstArray.reserve(AArgs.size());
    for (const TVarRec& value : AArgs)
        message->ConstArray.push_back(LogValueCopy(value));
    // Checked after the copy. On a mismatch the unique_ptr frees the message and nothing is
    // posted; for example, names "A;B" with three values raise with Names=2,Params=3.
    if (message->ParamNameArray.size() != message->ConstArray.size())
        throw Exception(ClassName() + ".Add: Number of elements mismatch in " + CurrentMethod() + "." +
                        AText + "! (Names=" + std::to_string(message->ParamNameArray.size()) +
                        ",Params=" + std::to_string(message->ConstArray.size()) + ")");
    PostLogMessage(AEntryType, LogMsgParameterList, std::move(message));
}

void TFileLogger::Add(TLogEntryType AEntryType, const std::string& AMethodName, const std::string& AText,
                      const std::string& ANames, const TConstArray& AArgs, TParamPrintStyle AStyle) {
    TMethodScope scope(*this, AMethodName);
    Add(AEntryType, AText, ANames, AArgs, AStyle);
}

void TFileLogger::EnterMethod(const std::string& AName) {
    // After entering Open and then Load, the context reads "Open";"Load", quotes included.
    const std::string quoted = "\"" + AName + "\"";
    FMethodContext = FMethodContext.empty() ? quoted : FMethodContext + ";" + quoted;
}

void TFileLogger::ExitMethod() {
    // Names are quoted, so the last ";" outside quotes starts the last name.
    bool inQuotes = false;
    size_t lastSeparator = std::string::npos;
    // Quotes toggle the state, so a ";" inside a name such as "a;b" is not taken as a separator.
    for (size_t i = 0; i < FMethodContext.size(); ++i) {
        if (FMethodContext[i] == '"')
            inQuotes = !inQuotes;
        else if (FMethodContext[i] == ';' && !inQuotes)
            lastSeparator = i;
    }
    // With one name left no separator is found and the context empties; on an already empty
    // context nothing changes.
    if (lastSeparator == std::string::npos)
        FMethodContext.clear();
    else
        FMethodContext.resize(lastSeparator);
}

std::string TFileLogger::CurrentMethod() const {
    if (FMethodContext.empty())
        return "N/A";
    bool inQuotes = false;
    size_t start = 0;
    for (size_t i = 0; i < FMethodContext.size(); ++i) {
        if (FMethodContext[i] == '"')
            inQuotes = !inQuotes;
        else if (FMethodContext[i] == ';' && !inQuotes)
            start = i + 1;
    }
    // The last name without its quotes: "Open";"Load" gives Load.
    std::string last = FMethodContext.substr(start);
    if (last.size() >= 2 && last.front() == '"' && last.back() == '"')
        last = last.substr(1, last.size() - 2);
    return last;
}

TFileLogger* FileLoggerInstance() {
    return Instance;
}

void SetFileLoggerInstance(TFileLogger* ALogger) {
    // Only the pointer is stored; nothing here frees the logger.
    Instance = ALogger;
}

TUnitInfo FileLogUnit() {
    // Start-up clears the logger pointer, and shut-down does nothing.
    return {"FileLog", TUnitController::Initialization, TUnitController::Finalization};
}
