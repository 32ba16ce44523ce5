#pragma once
// Class methods for combo boxes, and for reading and setting a checked combo box as a list of
// values: item indexes, or the integers its items' objects stand for.

#include <cstdint>
#include <string>

#include "framework/controls/CheckCombo.h"
#include "framework/util/BaseCL.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/StdCtrls.h"

class TComboBoxCL : public TBaseCL {
public:
    std::string ClassName() const override { return "TComboBoxCL"; }

    // Selects the item; nothing for a nil combo box or an index outside the items. With
    // ACallOnChange the combo box's OnChange follows, with the combo box as sender.
    static void SetItemIndex(TComboBox* AComboBox, int AItemIndex, bool ACallOnChange);
    // Selects the first item whose object is AObject; nothing when none has it.
    static void SetItemIndex(TComboBox* AComboBox, const TObject* AObject, bool ACallOnChange);
    // Selects the first item whose object stands for NewValue, or the first item.
    static void ChangeIndexOfObject(TComboBox& AComboBox, int32_t NewValue);
    // Frees every item's object, then clears the items. Only for combo boxes whose items own
    // real objects, not integers.
    static void ClearComboBox(TComboBox& aCombobox);

    // With StoreObjectPointer the integers of the checked items' objects, else their indexes,
    // joined by "," in item order. Nothing checked gives "" with and "-1" without.
    static std::string GetCheckedComboValue(const TCheckedComboBox& AComboBox, bool StoreObjectPointer);
    // Checks the items that AValue names (as GetCheckedComboValue gives it), in the order of its
    // parts sorted as texts; checks already set stay. "-1" checks nothing; a part without its
    // item is skipped; a part that is no integer raises EConvertError. SortDisplay is off
    // meanwhile and restored afterwards.
    static void SetCheckedComboByValue(TCheckedComboBox& AComboBox, const std::string& AValue,
                                       bool LocateByObjectPointer);
};
