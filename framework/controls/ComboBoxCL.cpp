/*
 * Helpers for combo boxes. The checked-combo pair stores the checks as a comma-separated text of
 * item indexes, or of the integers the items' objects stand for, and reads that text back.
 * GetCheckedComboValue walks the check list in item order. SetCheckedComboByValue goes through the
 * combo box's SetChecked, so its values, display and OnChange stay in step.
 */
#include "framework/controls/ComboBoxCL.h"

#include "platform/rtl/SysUtils.h"

namespace {

std::string JoinParts(const std::string& joined, const std::string& part) {
    return joined.empty() ? part : joined + "," + part;
}

// Switches a checked combo box's SortDisplay off for its lifetime.
class TSortDisplayOff {
public:
    // The destructor restores the saved SortDisplay, so it comes back even when a StrToInt raises.
    explicit TSortDisplayOff(TCheckedComboBox& AComboBox)
        : FComboBox(AComboBox), FSortDisplay(AComboBox.SortDisplay()) {
        FComboBox.SetSortDisplay(false);
    }
    ~TSortDisplayOff() { FComboBox.SetSortDisplay(FSortDisplay); }
    TSortDisplayOff(const TSortDisplayOff&) = delete;
    TSortDisplayOff& operator=(const TSortDisplayOff&) = delete;

private:
    TCheckedComboBox& FComboBox;
    bool FSortDisplay;
};

} // namespace

void TComboBoxCL::SetItemIndex(TComboBox* AComboBox, int AItemIndex, bool ACallOnChange) {
    if (AComboBox == nullptr || AItemIndex < 0 || AItemIndex >= AComboBox->Items().Count())
        return;
    AComboBox->SetItemIndex(AItemIndex);
    if (ACallOnChange && AComboBox->OnChange)
        AComboBox->OnChange(AComboBox);
}

void TComboBoxCL::SetItemIndex(TComboBox* AComboBox, const TObject* AObject, bool ACallOnChange) {
    if (AComboBox == nullptr)
        return;
    SetItemIndex(AComboBox, AComboBox->Items().IndexOfObject(AObject), ACallOnChange);
}

void TComboBoxCL::ChangeIndexOfObject(TComboBox& AComboBox, int32_t NewValue) {
    const int index = AComboBox.Items().IndexOfObject(IntegerToObject(NewValue));
    AComboBox.SetItemIndex(index < 0 ? 0 : index);
}

void TComboBoxCL::ClearComboBox(TComboBox& aCombobox) {
    TStrings& items = aCombobox.Items();
    const bool ownsObjects = items.OwnsObjects;
    // Forcing OwnsObjects on makes Clear free each object; the caller's setting is put back
    // afterwards.
    items.OwnsObjects = true;
    items.Clear();
    items.OwnsObjects = ownsObjects;
}

std::string TComboBoxCL::GetCheckedComboValue(const TCheckedComboBox& AComboBox, bool StoreObjectPointer) {
    const TCheckListBox& list = AComboBox.CheckListBox();
    std::string value;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Checked(i))
            value =
                JoinParts(value, StoreObjectPointer
                                     ? IntToStr(static_cast<int64_t>(ObjectToInteger(list.Items().Objects(i))))
                                     : IntToStr(i));
    // "-1" is given with indexes only, which SetCheckedComboByValue takes as nothing checked.
    if (value.empty() && !StoreObjectPointer)
        return "-1";
    return value;
}

void TComboBoxCL::SetCheckedComboByValue(TCheckedComboBox& AComboBox, const std::string& AValue,
                                         bool LocateByObjectPointer) {
    const TSortDisplayOff sortDisplayOff(AComboBox);
    if (AValue == "-1")
        return;
    TStringList parts;
    parts.SetCommaText(AValue);
    // Sorting is by text, so "3,10,2" is checked in the order 10, 2, 3. While SortDisplay is off,
    // that is also the order the edit shows.
    parts.Sort();
    const TCheckListBox& list = AComboBox.CheckListBox();
    for (int p = 0; p < parts.Count(); ++p) {
        if (LocateByObjectPointer) {
            const int64_t value = StrToInt64(parts[p]);
            for (int i = 0; i < list.Count(); ++i)
                if (ObjectToInteger(list.Items().Objects(i)) == value) {
                    AComboBox.SetChecked(i, true);
                    break;
                }
        } else {
            // SetChecked ignores an index outside the items.
            AComboBox.SetChecked(StrToInt(parts[p]), true);
        }
    }
}
