// TExtSQLQuery and the field-name list TFieldNames (unit DataComponents).

#include "framework/data/DataComponents.h"

#include "framework/data/PoolableState.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/SysUtils.h"

void TExtSQLQuery::SetActive(bool Value) {
    try {
        TBaseQuery::SetActive(Value);
    } catch (const Exception& E) {
        // A lock time-out is recognised only by the text "Lock request" in the message, and it
        // never leads to a reconnect.
        const bool lockTimeOut = E.Message().find("Lock request") != std::string::npos;
        // A live connection is kept: renewing it would drop its transaction.
        if (!lockTimeOut && State() != nullptr && State()->Title() != TStateCollection::kDefaultStateName &&
            !State()->IsAlive()) {
            // Only a non-default state that reports itself dead is reconnected, and any
            // std::exception from Reconnect is dropped.
            try {
                State()->Reconnect();
            } catch (const std::exception&) {
                // The open's own error is the one to report.
            }
        }
        // A bare throw passes the open's original exception on, whatever the reconnect did.
        throw;
    }
}

TFieldNames::TFieldNames()
    : TCollection([](TCollection* ACollection) { return new TFieldName(ACollection); }) {}

TFieldNames::TFieldNames(const std::string& FieldNames) : TFieldNames() {
    Parse(FieldNames);
}

void TFieldNames::Parse(const std::string& FieldNames) {
    Clear();
    size_t pos = 0;
    // ExtractFieldName moves pos past each name, so the loop ends at the end of the text, and an
    // empty text leaves the list empty.
    while (pos < FieldNames.size())
        Add(ExtractFieldName(FieldNames, pos));
}

TFieldName* TFieldNames::Add(const std::string& AFieldName) {
    auto* item = static_cast<TFieldName*>(TCollection::Add());
    item->FieldName = AFieldName;
    return item;
}

int TFieldNames::IndexOf(const std::string& FieldName) const {
    for (int i = 0; i < Count(); ++i) {
        // The match ignores case, and with duplicate names the lowest index is returned.
        if (SameText(Items(i)->FieldName, FieldName))
            return i;
    }
    return -1;
}

TFieldName* TFieldNames::Items(int I) const {
    return static_cast<TFieldName*>(TCollection::Items(I));
}

std::string TFieldNames::Names() const {
    std::string names;
    for (int i = 0; i < Count(); ++i)
        names += (i == 0 ? "" : ";") + Items(i)->FieldName;
    return names;
}
