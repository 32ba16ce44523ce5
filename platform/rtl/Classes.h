#pragma once
// The run-time's basic classes: TObject, string lists and components with owners.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// An integer kept in a list's object slot, as lists of names with numbers do; such an object is
// never dereferenced or freed.
inline TObject* IntegerToObject(intptr_t AValue) {
    return reinterpret_cast<TObject*>(AValue);
}
inline intptr_t ObjectToInteger(const TObject* AObject) {
    return reinterpret_cast<intptr_t>(AObject);
}

// An ordered list of strings, each with an optional object. Names and values follow the
// "Name=Value" convention; name look-ups are case-insensitive unless CaseSensitive is set.
class TStrings : public TObject {
public:
    TStrings() = default;
    TStrings(const TStrings& other);
    TStrings& operator=(const TStrings& other);
    ~TStrings() override;
    std::string ClassName() const override { return "TStrings"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& Strings(int index) const;
    void SetStrings(int index, const std::string& value);
    TObject* Objects(int index) const;
    void SetObjects(int index, TObject* object);
    const std::string& operator[](int index) const { return Strings(index); }

    virtual int Add(const std::string& text);
    virtual int AddObject(const std::string& text, TObject* object);
    void AddStrings(const TStrings& other);
    virtual void Insert(int index, const std::string& text);
    void InsertObject(int index, const std::string& text, TObject* object);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);
    void Exchange(int a, int b);
    void Assign(const TStrings& other);
    bool Equals(const TStrings& other) const;

    virtual int IndexOf(const std::string& text) const;
    int IndexOfName(const std::string& name) const;
    int IndexOfObject(const TObject* object) const;

    // The part before the first NameValueSeparator; empty when the line holds none.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(const std::string& name) const;
    // Setting an empty value deletes the line, as the run-time does.
    void SetValues(const std::string& name, const std::string& value);

    // Lines joined by LineBreak (each line followed by it); setting splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(const std::string& text);
    // Items joined by Delimiter, quoted with QuoteChar where they hold blanks, delimiters or quotes
    // (any text when StrictDelimiter is off is also split at blanks).
    std::string DelimitedText() const;
    void SetDelimitedText(const std::string& text);
    // DelimitedText with "," and '"' and StrictDelimiter off.
    std::string CommaText() const;
    void SetCommaText(const std::string& text);

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    bool StrictDelimiter = false;
    std::string LineBreak = "\r\n";

    bool CaseSensitive() const { return FCaseSensitive; }
    virtual void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    // When set, the list deletes its objects when they are removed and when it is destroyed.
    bool OwnsObjects = false;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // The nesting of BeginUpdate; OnChange waits while it is above 0.
    int UpdateCount() const { return FUpdateCount; }
    TNotifyEvent OnChange;

protected:
    struct Item {
        std::string Text;
        TObject* Object = nullptr;
    };
    int CompareText(const std::string& a, const std::string& b) const;
    // Runs after every change, inside an update bracket too; calls OnChange outside one.
    virtual void Changed();
    void CheckIndex(int index) const;
    void ReleaseObject(TObject* object);
    void InsertItem(int index, const std::string& text, TObject* object);

    std::vector<Item> FItems;
    bool FCaseSensitive = false;
    int FUpdateCount = 0;
};

// A TStrings that can keep itself sorted and refuse or ignore duplicates.
class TStringList : public TStrings {
public:
    TStringList() = default;
    std::string ClassName() const override { return "TStringList"; }

    int Add(const std::string& text) override;
    int AddObject(const std::string& text, TObject* object) override;
    void Insert(int index, const std::string& text) override;
    int IndexOf(const std::string& text) const override;
    void SetCaseSensitive(bool value) override;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates = TDuplicates::dupIgnore;
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
    // Binary search in a sorted list; index is where the text is or would be inserted.
    bool Find(const std::string& text, int& index) const;

private:
    bool FSorted = false;
};

// Splits the run-time's way: by delimiter, honouring quotes; blanks also split unless strict.
void SplitDelimited(const std::string& text, char delimiter, char quoteChar, bool strict,
                    std::vector<std::string>& items);

enum class TOperation { opInsert, opRemove };

// A component: its owner destroys it; components that asked for free notification hear of its
// destruction through Notification(this, opRemove).
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    std::string ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    int Tag = 0;

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    bool IsDestroying() const { return FDestroying; }

protected:
    virtual void Notification(TComponent* AComponent, TOperation operation);

private:
    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    bool FDestroying = false;
};
