#pragma once
// The run-time's exception family. Every exception the system raises derives from Exception;
// the message can be replaced by handlers that re-raise (Message/SetMessage).

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    ~Exception() override = default;

    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }
    virtual std::string ClassName() const { return "Exception"; }

private:
    std::string FMessage;
};

// Declares an exception class that only adds its name.
#define CORVANE_DECLARE_EXCEPTION(Name, Base)                                                                \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        std::string ClassName() const override { return #Name; }                                             \
    }

CORVANE_DECLARE_EXCEPTION(EAbort, Exception);
CORVANE_DECLARE_EXCEPTION(EConvertError, Exception);
CORVANE_DECLARE_EXCEPTION(EArgumentException, Exception);
CORVANE_DECLARE_EXCEPTION(EListError, Exception);
CORVANE_DECLARE_EXCEPTION(ERangeError, Exception);
CORVANE_DECLARE_EXCEPTION(EIntOverflow, Exception);
CORVANE_DECLARE_EXCEPTION(EInvalidOperation, Exception);
CORVANE_DECLARE_EXCEPTION(EVariantError, Exception);
CORVANE_DECLARE_EXCEPTION(EInvalidCast, Exception);
CORVANE_DECLARE_EXCEPTION(EDatabaseError, Exception);
// A call of a virtual method that no class filled.
CORVANE_DECLARE_EXCEPTION(EAbstractError, Exception);
// A resource the module does not hold.
CORVANE_DECLARE_EXCEPTION(EResNotFound, Exception);

// An input/output failure of a file or device; ErrorCode is the operating system's error number
// (or the run-time's own I/O code, e.g. 103 "File not open").
class EInOutError : public Exception {
public:
    EInOutError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
    std::string ClassName() const override { return "EInOutError"; }
    int ErrorCode;
};

// A failed call of the operating system.
class EOSError : public Exception {
public:
    EOSError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
    std::string ClassName() const override { return "EOSError"; }
    int ErrorCode;
};
