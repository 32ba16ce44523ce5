#include "domain/session/NotificationSMX.h"

#include "framework/util/UnitController.h"

#include <algorithm>

namespace {

TNotificationSMX* NotificationSMXInstance = nullptr;
bool Finalized = true;

} // namespace

int TNotificationSMX::Add(TObject* ASubscriber, TNotificationSet Notifications) {
    int result = -1;
    try {
        auto* subscriber = dynamic_cast<INotificationSubscriber*>(ASubscriber);
        if (subscriber == nullptr)
            return result;
        subscriber->SetNotifications(Notifications);
        Remove(ASubscriber);
        FItems.push_back(ASubscriber);
        result = Count() - 1;
    } catch (...) {
        // The callers subscribe from constructors and start-up code: a subscriber that cannot
        // take its set is reported by -1, never by an exception.
    }
    return result;
}

int TNotificationSMX::Remove(TObject* ASubscriber) {
    const auto found = std::find(FItems.begin(), FItems.end(), ASubscriber);
    if (found == FItems.end())
        return -1;
    const auto index = static_cast<int>(found - FItems.begin());
    FItems.erase(found);
    return index;
}

void TNotificationSMX::DoNotify(TObject* Sender, TNotificationType NotifyEvent, void* CustomData) {
    for (int i = Count() - 1; i >= 0; --i) {
        // A subscriber may have left the list while it was notified.
        if (i >= Count())
            continue;
        try {
            auto* subscriber = dynamic_cast<INotificationSubscriber*>(Items(i));
            if (subscriber == nullptr || !subscriber->GetNotifications().Contains(NotifyEvent))
                continue;
            bool handled = false;
            subscriber->Notify(Sender, NotifyEvent, handled, CustomData);
            if (handled)
                return;
        } catch (...) {
            // A failing subscriber neither keeps the event from the older ones nor reaches the
            // code that raised it (a login must not fail because a window could not refresh).
        }
    }
}

TNotificationSMX* GetNotificationSMX() {
    if (NotificationSMXInstance == nullptr)
        NotificationSMXInstance = new TNotificationSMX();
    return NotificationSMXInstance;
}

bool NotificationSMXFinalized() {
    return Finalized;
}

void TNotificationSMXUnit::Initialization() {
    Finalized = false;
    NotificationSMXInstance = nullptr;
}

void TNotificationSMXUnit::Finalization() {
    Finalized = true;
    delete NotificationSMXInstance;
    NotificationSMXInstance = nullptr;
}

TUnitInfo NotificationSMXUnit() {
    return {"NotificationSMX", TNotificationSMXUnit::Initialization, TNotificationSMXUnit::Finalization};
}
