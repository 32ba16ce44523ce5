#pragma once
// A small observer mechanism: a subject sends a message number with a data object (and, on the
// second channel, a list of typed values) to its observers in list order while it is enabled.
// Observers are not owned by the subject; an observer leaves its subject when destroyed, and a
// subject's destruction detaches its remaining observers.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/VarRec.h"

class TzoObserver;
class TzoSubject;

using TzoUpdateNotifyEvent = std::function<void(TzoObserver* Sender, int Msg, TObject* Data)>;
using TzoCallNotifyEvent =
    std::function<void(TzoObserver* Sender, int Msg, TObject* Caller, const TConstArray& Data)>;

class TzoObserver : public TObject {
public:
    TzoObserver() = default;
    ~TzoObserver() override;
    TzoObserver(const TzoObserver&) = delete;
    TzoObserver& operator=(const TzoObserver&) = delete;
    std::string ClassName() const override { return "TzoObserver"; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    // Calls OnUpdate unless the observer is updating. Descendants call it as inherited.
    virtual void Update(int Msg, TObject* Data);
    // Calls OnCall; updating does not suppress it.
    virtual void Call(int Msg, TObject* Caller, const TConstArray& Data);

    TzoSubject* Subject() const { return FSubject; }
    // Leaves the current subject, then joins Value (last in its list) when Value is not null.
    void SetSubject(TzoSubject* Value);

    TzoUpdateNotifyEvent OnUpdate;
    TzoCallNotifyEvent OnCall;

private:
    friend class TzoSubject;
    int FUpdateCount = 0;
    TzoSubject* FSubject = nullptr;
    // Distinguishes this attachment from an earlier one at the same address during a notification.
    uint64_t FAttachSerial = 0;
};

class TzoSubject : public TObject {
public:
    TzoSubject() = default;
    ~TzoSubject() override;
    TzoSubject(const TzoSubject&) = delete;
    TzoSubject& operator=(const TzoSubject&) = delete;
    std::string ClassName() const override { return "TzoSubject"; }

    // Appends AObserver unless it is null or already listed; an observer of another subject
    // leaves that one first.
    void Attach(TzoObserver* AObserver);
    // Removes AObserver and clears its subject; an observer this subject does not list is left alone.
    void Detach(TzoObserver* AObserver);
    bool HasObserver(const TzoObserver* AObserver) const;
    // A new observer with OnUpdate = AOnUpdate, attached; the caller owns it.
    std::unique_ptr<TzoObserver> CreateAttached(TzoUpdateNotifyEvent AOnUpdate);
    // Detaches every observer, the last first.
    void Clear();

    // When enabled: Update(Msg, Data), then Call(Msg, nullptr, {Data}) on each observer in list
    // order. An exception of an observer gets the message "<class>.Notify: <index>" and passes on;
    // the observers after it are not told.
    void Notify(int Msg, TObject* Data);
    // When enabled: Call(Msg, Caller, Data) on each observer in list order; exceptions pass unchanged.
    void Notify(int Msg, TObject* Caller, const TConstArray& Data);

    int Count() const { return static_cast<int>(FList.size()); }
    TzoObserver* Observers(int Index) const { return FList.at(static_cast<size_t>(Index)); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

private:
    struct Listed {
        TzoObserver* Observer;
        uint64_t Serial;
    };
    // The observers listed when a notification starts. During the loop an observer is told only
    // while it is still listed under the same attachment: observers that leave are skipped,
    // observers that join wait for the next notification, nobody is told twice.
    std::vector<Listed> Snapshot() const;
    bool StillListed(const Listed& entry) const;

    std::vector<TzoObserver*> FList;
    bool FEnabled = true;
    uint64_t FNextSerial = 0;
};
