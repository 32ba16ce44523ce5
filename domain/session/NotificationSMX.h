#pragma once
// The process-wide list of subscribers to session events. DoNotify hands an event to the
// subscribers from the newest to the oldest until one marks it handled. The list holds references
// only: a subscriber removes itself before it is freed. The list itself belongs to its unit, which
// frees it at unload; nobody else can.

#include "domain/session/NotificationTL.h"

#include <vector>

class TNotificationSMX : public TObject {
public:
    std::string ClassName() const override { return "TNotificationSMX"; }

    // Subscribes an object implementing INotificationSubscriber to Notifications, or changes the
    // set of one already subscribed, which becomes the newest; gives its index, or -1 for an
    // object that is no subscriber.
    int Add(TObject* ASubscriber, TNotificationSet Notifications);
    // Gives the index the subscriber had, or -1.
    int Remove(TObject* ASubscriber);
    int Count() const { return static_cast<int>(FItems.size()); }
    TObject* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    // Raises nothing: a subscriber that raises is skipped.
    void DoNotify(TObject* Sender, TNotificationType NotifyEvent, void* CustomData);

private:
    friend struct TNotificationSMXUnit;
    friend TNotificationSMX* GetNotificationSMX();
    TNotificationSMX() = default;
    ~TNotificationSMX() override = default;

    std::vector<TObject*> FItems;
};

// The single list, made on first use.
TNotificationSMX* GetNotificationSMX();
// False from the unit's load until its unload.
bool NotificationSMXFinalized();

struct TNotificationSMXUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo NotificationSMXUnit();
