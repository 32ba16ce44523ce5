#pragma once
// The session events and the interface of their subscribers.

#include "platform/rtl/Classes.h"
#include "platform/rtl/EnumSet.h"

enum TNotificationType {
    ntLogin,
    ntLogout,
    ntUserChange,
    ntLoginFailed,
    ntLanguageChanged,
    ntNightAuditStarted,
    ntCardReadStart,
    ntCardReadCancel,
    ntCardReadDone,
    ntCardReadError,
    ntProjectChange,
    ntProjectChangeFolioOnly,
    ntProjectChangeEntireApplication,
    ntProjectChangeCancel
};
using TNotificationSet = TEnumSet<TNotificationType, 14>;

// Implemented by an object (a TObject) that subscribes to session events.
class INotificationSubscriber {
public:
    static constexpr const char* IID = "{0978657B-C6A2-487E-8F1A-A5CB489617AC}";

    // The events the subscriber wants.
    virtual TNotificationSet GetNotifications() = 0;
    virtual void SetNotifications(TNotificationSet Value) = 0;
    // One event; setting Handled stops its delivery to older subscribers.
    virtual void Notify(TObject* Sender, TNotificationType NotifyEvent, bool& Handled, void* CustomData) = 0;

protected:
    virtual ~INotificationSubscriber() = default;
};
