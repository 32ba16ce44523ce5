/*
 * String lists and owned components modelled on the run-time's classes. TStrings keeps Item pairs
 * of text and object pointer, and it deletes the objects itself when OwnsObjects is set. Changed
 * stays silent while FUpdateCount is above zero; EndUpdate fires it once when the count returns to
 * zero. SplitDelimited parses quoted delimited text for both SetDelimitedText and SetCommaText.
 * TStringList adds a sorted mode kept up by the binary search in Find and governed by Duplicates.
 * TComponent keeps an owner/child tree and deletes children with their owner. It also keeps
 * free-notification links on both sides, so each side hears when the other is destroyed.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Case-insensitive comparison, used by lists that are not case-sensitive and by FindComponent.
int CompareNoCase(const std::string& a, const std::string& b) {
    return AnsiCompareText(a, b);
}

// An empty item is never quoted here. Otherwise an item is quoted when it holds the delimiter, the
// quote character or NUL, or, when not strict, any character at or below space. For example, "a b"
// is quoted with strict off but not with strict on.
bool NeedsQuotes(const std::string& s, char delimiter, char quoteChar, bool strict) {
    if (s.empty())
        return false;
    for (char ch : s) {
        if (ch == delimiter || ch == quoteChar || ch == '\0' ||
            (!strict && static_cast<unsigned char>(ch) <= ' '))
            return true;
    }
    return false;
}

// Each embedded quote is doubled, so ab"c becomes "ab""c".
std::string Quoted(const std::string& s, char quoteChar) {
    std::string out(1, quoteChar);
    for (char ch : s) {
        out += ch;
        if (ch == quoteChar)
            out += ch;
    }
    out += quoteChar;
    return out;
}

} // namespace

// When strict is off, characters at or below space separate items as the delimiter does and are
// skipped around items. Text that is all blank gives no items, and a trailing delimiter adds an
// empty item. Two delimiters in a row give an empty item between them. Example: a, "b""c" , with
// ',' and '"' gives a, b"c and an empty item.
void SplitDelimited(const std::string& text, char delimiter, char quoteChar, bool strict,
                    std::vector<std::string>& items) {
    items.clear();
    size_t pos = 0;
    const size_t n = text.size();
    auto isBlank = [&](size_t p) { return !strict && static_cast<unsigned char>(text[p]) <= ' '; };
    while (pos < n && isBlank(pos))
        ++pos;
    if (pos >= n)
        return;
    while (pos <= n) {
        std::string item;
        if (pos < n && text[pos] == quoteChar) {
            ++pos;
            while (pos < n) {
                if (text[pos] == quoteChar) {
                    if (pos + 1 < n && text[pos + 1] == quoteChar) {
                        item += quoteChar;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                item += text[pos++];
            }
            // Text after the closing quote is appended to the item up to the next delimiter or
            // blank.
            while (pos < n && text[pos] != delimiter && !isBlank(pos))
                item += text[pos++];
        } else {
            while (pos < n && text[pos] != delimiter && !isBlank(pos))
                item += text[pos++];
        }
        items.push_back(std::move(item));
        while (pos < n && isBlank(pos))
            ++pos;
        if (pos >= n)
            break;
        if (text[pos] == delimiter) {
            ++pos;
            while (pos < n && isBlank(pos))
                ++pos;
            // A delimiter followed only by blanks ends the list with an empty item.
            if (pos >= n) {
                items.emplace_back();
                break;
            }
        }
    }
}

TStrings::TStrings(const TStrings& other) : TObject() {
    Assign(other);
}

TStrings& TStrings::operator=(const TStrings& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

// Deletes the attached objects only when the list owns them.
TStrings::~TStrings() {
    if (OwnsObjects) {
        for (Item& item : FItems)
            delete item.Object;
    }
}

// Strings(5) on a list of 3 raises "List index out of bounds (5)".
void TStrings::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStrings::Strings(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Text;
}

void TStrings::SetStrings(int index, const std::string& value) {
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Text = value;
    Changed();
}

TObject* TStrings::Objects(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Object;
}

void TStrings::SetObjects(int index, TObject* object) {
    CheckIndex(index);
    Item& item = FItems[static_cast<size_t>(index)];
    // Setting the same pointer again does not release it, so an owning list does not delete an
    // object it still holds.
    if (item.Object != object)
        ReleaseObject(item.Object);
    item.Object = object;
    Changed();
}

void TStrings::ReleaseObject(TObject* object) {
    if (OwnsObjects)
        delete object;
}

int TStrings::Add(const std::string& text) {
    return AddObject(text, nullptr);
}

int TStrings::AddObject(const std::string& text, TObject* object) {
    InsertItem(Count(), text, object);
    return Count() - 1;
}

// Wrapped in an update, so OnChange fires once at the end, unless an outer update is still open.
void TStrings::AddStrings(const TStrings& other) {
    BeginUpdate();
    for (int i = 0; i < other.Count(); ++i)
        AddObject(other.Strings(i), other.Objects(i));
    EndUpdate();
}

void TStrings::Insert(int index, const std::string& text) {
    InsertObject(index, text, nullptr);
}

void TStrings::InsertObject(int index, const std::string& text, TObject* object) {
    // Unlike CheckIndex, this accepts index == Count, which appends.
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    InsertItem(index, text, object);
}

void TStrings::InsertItem(int index, const std::string& text, TObject* object) {
    FItems.insert(FItems.begin() + index, Item{text, object});
    Changed();
}

void TStrings::Delete(int index) {
    CheckIndex(index);
    // The object is taken before the erase and released after it, so the list no longer refers to
    // it when it is deleted.
    TObject* object = FItems[static_cast<size_t>(index)].Object;
    FItems.erase(FItems.begin() + index);
    ReleaseObject(object);
    Changed();
}

void TStrings::Clear() {
    if (FItems.empty())
        return;
    // Items are swapped out first, so the list is already empty while objects are released.
    std::vector<Item> items;
    items.swap(FItems);
    for (Item& item : items)
        ReleaseObject(item.Object);
    Changed();
}

void TStrings::Move(int from, int to) {
    // Equal indexes return before any check, so Move(3, 3) on an empty list does not raise.
    if (from == to)
        return;
    CheckIndex(from);
    CheckIndex(to);
    Item item = FItems[static_cast<size_t>(from)];
    FItems.erase(FItems.begin() + from);
    // to counts positions after the removal: [a,b,c] with Move(0, 2) becomes [b,c,a].
    FItems.insert(FItems.begin() + to, item);
    Changed();
}

void TStrings::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
    Changed();
}

void TStrings::Assign(const TStrings& other) {
    if (this == &other)
        return;
    BeginUpdate();
    Clear();
    Delimiter = other.Delimiter;
    QuoteChar = other.QuoteChar;
    NameValueSeparator = other.NameValueSeparator;
    StrictDelimiter = other.StrictDelimiter;
    LineBreak = other.LineBreak;
    // An owning list takes only the texts, with null objects, so no object ends up owned by two
    // lists.
    for (const Item& item : other.FItems)
        FItems.push_back(Item{item.Text, OwnsObjects ? nullptr : item.Object});
    EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (Strings(i) != other.Strings(i))
            return false;
    }
    return true;
}

int TStrings::CompareText(const std::string& a, const std::string& b) const {
    if (FCaseSensitive)
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareNoCase(a, b);
}

int TStrings::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i) {
        if (CompareText(FItems[static_cast<size_t>(i)].Text, text) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = FItems[static_cast<size_t>(i)].Text;
        // Only the first separator counts, and lines without one never match. With '=', "Key=Val"
        // has the name "Key".
        const size_t sep = line.find(NameValueSeparator);
        if (sep != std::string::npos && CompareText(line.substr(0, sep), name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i) {
        if (FItems[static_cast<size_t>(i)].Object == object)
            return i;
    }
    return -1;
}

std::string TStrings::Names(int index) const {
    const std::string& line = Strings(index);
    const size_t sep = line.find(NameValueSeparator);
    return sep == std::string::npos ? std::string() : line.substr(0, sep);
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string& line = Strings(index);
    const size_t sep = line.find(NameValueSeparator);
    // Everything after the first separator is the value, so "a=b=c" gives "b=c".
    return sep == std::string::npos ? std::string() : line.substr(sep + 1);
}

std::string TStrings::Values(const std::string& name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(const std::string& name, const std::string& value) {
    const int index = IndexOfName(name);
    // An empty value removes the name's line, if there is one, rather than storing "name=".
    if (value.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    const std::string line = name + NameValueSeparator + value;
    if (index >= 0)
        SetStrings(index, line);
    else
        Add(line);
}

std::string TStrings::Text() const {
    std::string out;
    for (const Item& item : FItems) {
        out += item.Text;
        // LineBreak follows every line, the last one included.
        out += LineBreak;
    }
    return out;
}

// Accepts CR LF, LF or a lone CR as line ends. A trailing break adds no empty line, while "a\n\nb"
// gives "a", "" and "b".
void TStrings::SetText(const std::string& text) {
    BeginUpdate();
    Clear();
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        Add(text.substr(start, end - start));
        if (end < n && text[end] == '\r')
            ++end;
        if (end < n && text[end] == '\n')
            ++end;
        start = end;
    }
    EndUpdate();
}

std::string TStrings::DelimitedText() const {
    // A single empty item is written as two quote characters, so it reads back as one empty item
    // instead of no items.
    if (Count() == 1 && FItems[0].Text.empty())
        return std::string(2, QuoteChar);
    std::string out;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0)
            out += Delimiter;
        const std::string& s = FItems[i].Text;
        out += NeedsQuotes(s, Delimiter, QuoteChar, StrictDelimiter) ? Quoted(s, QuoteChar) : s;
    }
    return out;
}

void TStrings::SetDelimitedText(const std::string& text) {
    std::vector<std::string> items;
    SplitDelimited(text, Delimiter, QuoteChar, StrictDelimiter, items);
    BeginUpdate();
    Clear();
    for (const std::string& item : items)
        Add(item);
    EndUpdate();
}

std::string TStrings::CommaText() const {
    // A fresh TStrings with default delimiter and quote settings. Its objects are nulled so the
    // temporary deletes nothing when it is destroyed.
    TStrings copy;
    copy.FItems = FItems;
    for (Item& item : copy.FItems)
        item.Object = nullptr;
    return copy.DelimitedText();
}

void TStrings::SetCommaText(const std::string& text) {
    std::vector<std::string> items;
    // Always uses ',' and '"' with strict off, whatever the list's own settings are.
    SplitDelimited(text, ',', '"', false, items);
    BeginUpdate();
    Clear();
    for (const std::string& item : items)
        Add(item);
    EndUpdate();
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TStrings::Changed() {
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

int TStringList::Add(const std::string& text) {
    return AddObject(text, nullptr);
}

int TStringList::AddObject(const std::string& text, TObject* object) {
    if (!FSorted)
        return TStrings::AddObject(text, object);
    int index = 0;
    // Find supplies the insertion point in either case. dupIgnore returns the existing index,
    // dupError raises, and dupAccept inserts at the found position, before the equal items.
    if (Find(text, index)) {
        switch (Duplicates) {
        case TDuplicates::dupIgnore:
            return index;
        case TDuplicates::dupError:
            throw EListError("String list does not allow duplicates");
        case TDuplicates::dupAccept:
            break;
        }
    }
    InsertItem(index, text, object);
    return index;
}

void TStringList::Insert(int index, const std::string& text) {
    // A sorted list chooses its own positions, so inserting at an index is refused.
    if (FSorted)
        throw EListError("Operation not allowed on sorted list");
    TStrings::Insert(index, text);
}

int TStringList::IndexOf(const std::string& text) const {
    if (!FSorted)
        return TStrings::IndexOf(text);
    int index = 0;
    return Find(text, index) ? index : -1;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == FCaseSensitive)
        return;
    FCaseSensitive = value;
    // A sorted list is re-sorted, because the order depends on the comparison.
    if (FSorted)
        Sort();
}

void TStringList::SetSorted(bool value) {
    if (value == FSorted)
        return;
    // The sort runs before FSorted is set. Switching sorting off keeps the current order.
    if (value)
        Sort();
    FSorted = value;
}

void TStringList::Sort() {
    // stable_sort keeps equal items in their present order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const Item& a, const Item& b) { return CompareText(a.Text, b.Text) < 0; });
    Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    // Sort a permutation, then apply it, so the comparer sees the list unchanged.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // The comparer receives indexes into the unchanged list; a negative result puts the first
    // index earlier.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FItems.size());
    for (int i : order)
        sorted.push_back(FItems[static_cast<size_t>(i)]);
    FItems.swap(sorted);
    Changed();
}

bool TStringList::Find(const std::string& text, int& index) const {
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    // Binary search for the lower bound. For a list [a,b,d], searching for "c" ends with index 2
    // and false.
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareText(FItems[static_cast<size_t>(mid)].Text, text);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept, the first equal item hit ends the search and becomes the
                // index. With dupAccept, the search goes on to the first of the equal items.
                if (Duplicates != TDuplicates::dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FDestroying = true;
    // Tell everyone who asked; they drop their references to us.
    std::vector<TComponent*> notifies;
    // Swapped out first, so the RemoveFreeNotification calls made while walking do not change the
    // vector being walked.
    notifies.swap(FFreeNotifies);
    for (TComponent* other : notifies) {
        other->RemoveFreeNotification(this);
        other->Notification(this, TOperation::opRemove);
    }
    // Destroy what we own, last-inserted first.
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        FComponents.pop_back();
        // FOwner is cleared first, so the child's destructor does not call RemoveComponent on the
        // list being emptied.
        child->FOwner = nullptr;
        delete child;
    }
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    // An empty name never matches. Otherwise returns the first direct child whose name matches
    // without regard to case.
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents) {
        if (CompareNoCase(c->Name(), name) == 0)
            return c;
    }
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    // A component moves away from its previous owner, so it is never listed under two owners.
    if (component->FOwner != nullptr)
        component->FOwner->RemoveComponent(component);
    component->FOwner = this;
    FComponents.push_back(component);
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end())
        return;
    FComponents.erase(it);
    component->FOwner = nullptr;
    Notification(component, TOperation::opRemove);
}

void TComponent::FreeNotification(TComponent* component) {
    // Null and self are ignored. Each side is added to the other's list only once.
    if (component == nullptr || component == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
        component->FFreeNotifies.end())
        component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    auto& mine = FFreeNotifies;
    mine.erase(std::remove(mine.begin(), mine.end(), component), mine.end());
    auto& theirs = component->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation operation) {
    // Removal drops any free-notification link with the component.
    if (operation == TOperation::opRemove && AComponent != nullptr)
        RemoveFreeNotification(AComponent);
    // Owned components hear of it too.
    for (size_t i = FComponents.size(); i-- > 0;) {
        // Children are walked from back to front and the size is checked again, because a child's
        // handling may shrink FComponents.
        if (i < FComponents.size())
            FComponents[i]->Notification(AComponent, operation);
    }
}
