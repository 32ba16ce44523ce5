#pragma once
// TExtQuery: the table query. Bound to a copy of a table definition it builds its own statement;
// bound to none it runs the text its caller put into SQL unchanged. Opening it recovers once from
// a lock time-out of a row-locking read (retried without the row lock) and from a lost
// connection (the state reconnects and the open is repeated).

#include "framework/data/BaseX.h"
#include "framework/data/DataClasses.h"
#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Exception.h"

#include <memory>
#include <string>

enum class TSQLTableHint { sthNone, sthNoLock, sthRowLock, sthReadCommitted, sthReadPast };
using TSQLTableHintSet = TEnumSet<TSQLTableHint, 5>;

enum class TExecSQLMode { esqlNone, esqlInsert, esqlUpdate, esqlDelete, esqlValues };

enum class TSelectMode { smParam, smNone, smAuto, smCustom, smAllRelated, smNoIndex };
using TSelectModeSet = TEnumSet<TSelectMode, 6>;

// The error codes a failed open is classified by.
namespace OpenErrorCodes {
inline constexpr int LockTimeOut = 1222;
inline constexpr int Deadlock = 1205;
inline constexpr int NetworkError = 1200;
inline constexpr int LoginFailed = 1201;
inline constexpr int Other = 0;
inline constexpr int StateNotAlive = -1;
} // namespace OpenErrorCodes

class TExtQuery : public TBaseQuery {
public:
    // Bound to the default state.
    explicit TExtQuery(TComponent* AOwner);
    // Bound to AState before anything else; to the default state when AState is nil.
    TExtQuery(TComponent* AOwner, TXState* AState);
    ~TExtQuery() override;
    std::string ClassName() const override { return "TExtQuery"; }

    // Opening builds the statement first; a failed open is recovered from once where that can
    // succeed, else its exception propagates unchanged.
    void SetActive(bool Value) override;
    using TBaseQuery::Open;
    // Opens with AHintSet; False when a lock time-out made the query drop the row lock.
    bool Open(const TSQLTableHintSet& AHintSet);
    // Back to an unbuilt query with no fields and no values.
    void Reset();
    // Empties SQL, SelectSQL, WhereSQL and the ORDER BY text; AClearSortOrder also clears the
    // sort numbers of the definition.
    void ClearSQL(bool AClearSortOrder);
    void ClearSortOrder();

    // Turns the query's inputs into the statement in SQL when they changed. A query bound to no
    // definition keeps the text its caller wrote.
    virtual void CreateSQL();
    virtual void SQLChanged() { FSqlChanged = true; }
    // A hook run once before the first open.
    virtual void AddFields() { FieldsAdded = true; }
    // A hook run before each open, creating fields from the definition.
    virtual void CreateCustomFields(bool /*ClientOnly*/) {}

    // The query's own copy of its definition; nil when bound to none.
    TTableDef* TableDef() const { return FTableDef.get(); }
    // Copies ADef's name and columns (values and conditions reset); nil frees the copy.
    void SetTableDef(const TTableDef* ADef);

    const TSQLTableHintSet& TableHintSet() const { return FTableHintSet; }
    void SetTableHintSet(const TSQLTableHintSet& Value);
    const TSelectModeSet& SelectMode() const { return FSelectMode; }
    void SetSelectMode(const TSelectModeSet& Value);
    TStrings& SelectSQL() { return FSelectSQL; }
    TStrings& WhereSQL() { return FWhereSQL; }
    const std::string& OrderBySQL() const { return FOrderBySQL; }
    void SetOrderBySQL(const std::string& Value);
    bool SqlIsChanged() const { return FSqlChanged; }

    int OptionFast = 0;
    bool ReconnectEnabled = true;
    bool TraceEnabled = false;

protected:
    // Names the component after its class: "ExtQuery", "ExtQuery1", ... A descendant calls it
    // from its constructor so that the name follows its own class.
    void NameComponent();
    // Builds the statement when it changed, then prepares it.
    std::unique_ptr<IDbDriverCommand> CreateCommand(TSQLConnection& connection) override;

    bool FieldsAdded = false;
    bool FSqlChanged = true;

private:
    void Initialize();
    // The recovery of a failed open; False when the first exception is to propagate.
    bool RecoverOpen(const Exception& AError);
    int ClassifyOpenError(const std::string& AMessage);
    void ReopenAfterRecovery(int ACode);

    std::unique_ptr<TTableDef> FTableDef;
    TStringList FSelectSQL;
    TStringList FWhereSQL;
    std::string FOrderBySQL;
    bool FCustomOrderBy = false;
    TSQLTableHintSet FTableHintSet{TSQLTableHint::sthNoLock};
    TSelectModeSet FSelectMode{TSelectMode::smParam};
};

// The name a component of ClassName takes under AOwner: the class name without its leading "T"
// ("Dummy" when nothing is left), followed by the first number that makes it free in AComponent
// and each of its owners (none for the first).
std::string UniqueComponentName(const TComponent& AComponent, const std::string& ClassName);
