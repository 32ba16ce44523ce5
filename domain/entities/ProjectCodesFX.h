#pragma once
// Table ProjectCodes: the projects a user can work under, each with a key, a number, a name, a
// colour and a period. A new project takes its key from number series PROJECTCODEIDENTITY; a
// combo box lists the projects and draws each in its colour.

#include "platform/rtl/DateTime.h"
#include "platform/ui/StdCtrls.h"
#include "schema/BaseProjectCodesFX.h"

#include <string>

// The text of the combo box's first item, which stands for no project.
inline const std::string NoProjectText = "No project";

// The project behind one combo-box item; owned by the combo box.
class TProjectObject : public TComponent {
public:
    explicit TProjectObject(TComponent* AOwner) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TProjectObject"; }

    int ProjectColor = 0;
    std::string ProjectName;
    int ProjectNumberPK = 0;
};

class TProjectCodesFX : public TBaseProjectCodesFX {
public:
    explicit TProjectCodesFX(TComponent* AOwner) : TProjectCodesFX(AOwner, nullptr) {}
    TProjectCodesFX(TComponent* AOwner, TXState* AState) : TBaseProjectCodesFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "TProjectCodesFX"; }

    // Every project; aDate does not restrict them. Does not open.
    void GetActiveProject(TDateTime aDate);
    // Fills the combo box: "No project", then one item per project, its text the colour and its
    // object a TProjectObject.
    static void SetupProjectCombo(TComboBox* aCombobox);
    // Draws the item on the combo box's canvas in its project colour, the text in the
    // contrasting colour.
    static void ProjectComboBoxDrawItem(TWinControl* Control, int Index, const TRect& Rect,
                                        const TOwnerDrawState& State, int FontSize);
    // The process-wide query over every project, open.
    static TProjectCodesFX* Shared();

    // A new client record gets its key from the number series, Period 0 and the system date as
    // both FromDate and ToDate.
    void ClientUpdate(TzoObserver* Sender, int Msg, TObject* Data) override;
};

struct TProjectCodesFXUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo ProjectCodesFXUnit();
