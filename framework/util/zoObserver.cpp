/*
 * Keeps observer and subject linked in both directions: the subject's FList holds observer
 * pointers, and each observer holds FSubject and the serial of its current attachment. All linking
 * goes through Attach and Detach, so both sides always change together. A notification works on a
 * snapshot of address and serial pairs, so observers may leave or join while it runs.
 */
#include "framework/util/zoObserver.h"

#include <algorithm>

#include "platform/rtl/Exception.h"

TzoObserver::~TzoObserver() {
    // Leaving the subject here keeps the subject from holding a pointer to a destroyed observer.
    SetSubject(nullptr);
}

void TzoObserver::EndUpdate() {
    // Stops at zero, so an unmatched EndUpdate cannot leave a negative count that a later
    // BeginUpdate would fail to raise above zero.
    if (FUpdateCount > 0)
        --FUpdateCount;
}

void TzoObserver::Update(int Msg, TObject* Data) {
    if (OnUpdate && !IsUpdating())
        OnUpdate(this, Msg, Data);
}

void TzoObserver::Call(int Msg, TObject* Caller, const TConstArray& Data) {
    if (OnCall)
        OnCall(this, Msg, Caller, Data);
}

// Setting the subject the observer already has detaches and attaches it again, so it moves to the
// end of the list and gets a new serial.
void TzoObserver::SetSubject(TzoSubject* Value) {
    if (FSubject != nullptr)
        FSubject->Detach(this);
    if (Value != nullptr)
        Value->Attach(this);
}

TzoSubject::~TzoSubject() {
    // Detaching clears each observer's FSubject, so none of them later calls Detach on a destroyed
    // subject.
    Clear();
}

void TzoSubject::Attach(TzoObserver* AObserver) {
    if (AObserver == nullptr || HasObserver(AObserver))
        return;
    // An observer is in at most one list; it leaves its old subject before joining this one.
    if (AObserver->FSubject != nullptr)
        AObserver->FSubject->Detach(AObserver);
    FList.push_back(AObserver);
    AObserver->FSubject = this;
    // Serials only grow, so an observer that leaves and is attached again at the same address gets
    // a serial no snapshot taken earlier holds.
    AObserver->FAttachSerial = ++FNextSerial;
}

void TzoSubject::Detach(TzoObserver* AObserver) {
    const auto it = std::find(FList.begin(), FList.end(), AObserver);
    if (it == FList.end())
        return;
    FList.erase(it);
    AObserver->FSubject = nullptr;
}

bool TzoSubject::HasObserver(const TzoObserver* AObserver) const {
    return std::find(FList.begin(), FList.end(), AObserver) != FList.end();
}

std::unique_ptr<TzoObserver> TzoSubject::CreateAttached(TzoUpdateNotifyEvent AOnUpdate) {
    auto observer = std::make_unique<TzoObserver>();
    observer->OnUpdate = std::move(AOnUpdate);
    Attach(observer.get());
    return observer;
}

void TzoSubject::Clear() {
    // Each pass detaches the back element and so shrinks FList by one; the loop ends once the list
    // is empty.
    while (!FList.empty())
        FList.back()->SetSubject(nullptr);
}

std::vector<TzoSubject::Listed> TzoSubject::Snapshot() const {
    std::vector<Listed> result;
    result.reserve(FList.size());
    for (TzoObserver* observer : FList)
        result.push_back(Listed{observer, observer->FAttachSerial});
    return result;
}

bool TzoSubject::StillListed(const Listed& entry) const {
    // The address is compared before the observer is touched: one that left may be gone.
    return HasObserver(entry.Observer) && entry.Observer->FAttachSerial == entry.Serial;
}

void TzoSubject::Notify(int Msg, TObject* Data) {
    if (!FEnabled)
        return;
    const std::vector<Listed> observers = Snapshot();
    for (size_t i = 0; i < observers.size(); ++i) {
        if (!StillListed(observers[i]))
            continue;
        TzoObserver* observer = observers[i].Observer;
        try {
            observer->Update(Msg, Data);
            // Checked again because Update may have detached this observer; Call then goes only to
            // observers still listed.
            if (StillListed(observers[i]))
                observer->Call(Msg, nullptr, TConstArray{TVarRec(Data)});
        } catch (Exception& e) {
            // The index is the observer's position in the snapshot. The exception's message is
            // replaced, not extended, before it is rethrown.
            e.SetMessage(ClassName() + ".Notify: " + std::to_string(i));
            throw;
        }
    }
}

void TzoSubject::Notify(int Msg, TObject* Caller, const TConstArray& Data) {
    if (!FEnabled)
        return;
    const std::vector<Listed> observers = Snapshot();
    for (const Listed& entry : observers) {
        if (StillListed(entry))
            entry.Observer->Call(Msg, Caller, Data);
    }
}
