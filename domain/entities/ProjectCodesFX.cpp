/*
 * Selects projects, fills and paints a project combo box, holds a shared instance and gives new
 * project records their key. Each item's text carries the project colour as a number and its
 * object the project. The draw routine reads the colour from the text and the name from the
 * object. The first item has neither, so it paints white with NoProjectText.
 */
#include "domain/entities/ProjectCodesFX.h"

#include "domain/entities/IdentityFX.h"
#include "domain/entities/SharedInstance.h"
#include "domain/settings/HotelSetupTX.h"
#include "framework/controls/ComboBoxCL.h"
#include "framework/data/DataComponentsClient.h"
#include "framework/util/ColorCL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSharedInstance<TProjectCodesFX> SharedProjectCodesInstance("TProjectCodesFX", "Shared");

} // namespace

void TProjectCodesFX::GetActiveProject(TDateTime /*aDate*/) {
    TStrings& sql = SelectSQL();
    sql.Clear();
    sql.Add("/*TProjectCodesFX.GetActiveProject)*/");
    // Only key, name, number and colour are selected; the combo box reads nothing more.
    sql.Add(" SELECT PK_ProjectCode");
    sql.Add("   ,Name");
    sql.Add("   ,Number");
    sql.Add("   ,Color");
    sql.Add(" FROM ProjectCodes" + GetTableHintSQL());
}

void TProjectCodesFX::SetupProjectCombo(TComboBox* aCombobox) {
    TComboBoxCL::ClearComboBox(*aCombobox);
    TProjectCodesFX projects(nullptr);
    projects.GetActiveProject(Now());
    TBasicClient& client = *projects.Client();
    client.Open();
    // Added without an object, which is how the draw routine recognises it.
    aCombobox->Items().Add(NoProjectText);
    for (client.First(); !client.Eof(); client.Next()) {
        auto* project = new TProjectObject(aCombobox);
        project->ProjectColor = projects.Properties->Color();
        project->ProjectName = projects.Properties->Name();
        project->ProjectNumberPK = projects.Properties->PK_ProjectCode();
        // The colour field's text becomes the item text that the draw routine parses.
        aCombobox->Items().AddObject(client.FieldByName(CorvaneDef()->ProjectCodes().Color()).AsString(),
                                     project);
    }
}

void TProjectCodesFX::ProjectComboBoxDrawItem(TWinControl* Control, int Index, const TRect& Rect,
                                              const TOwnerDrawState& /*State*/, int FontSize) {
    auto& combo = dynamic_cast<TComboBox&>(*Control);
    TCanvas& canvas = combo.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect(Rect);
    // Example: Rect (0,0,100,20) gives inner (1,1,99,19), leaving a one-pixel white frame around
    // the colour.
    const TRect inner{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
    int color = 0;
    // Text that is no integer, such as the no-project item's, paints white.
    if (!TryStrToInt(combo.Items()[Index], color))
        color = clWhite;
    canvas.Brush.Color = color;
    canvas.FillRect(inner);
    canvas.Font.Color = TColorCL::GetContrastingColor(color);
    canvas.Font.Size = FontSize;
    const auto* project = dynamic_cast<const TProjectObject*>(combo.Items().Objects(Index));
    const std::string text = project != nullptr ? project->ProjectName : NoProjectText;
    // Size 15 gets a larger offset from the inner edge than any other size.
    if (FontSize == 15)
        canvas.TextOut(inner.Left + 5, inner.Top + 5, text);
    else
        canvas.TextOut(inner.Left + 2, inner.Top + 1, text);
}

TProjectCodesFX* TProjectCodesFX::Shared() {
    return SharedProjectCodesInstance.Get([](TProjectCodesFX&) {});
}

void TProjectCodesFX::ClientUpdate(TzoObserver* Sender, int Msg, TObject* Data) {
    TBaseProjectCodesFX::ClientUpdate(Sender, Msg, Data);
    // The base class handles the message first; only a new record is filled further.
    if (Msg != ClientMessages::NewRecord)
        return;
    // Drawn on the default state from hotel -1's series. The series is created with start 1 when
    // it is missing.
    Properties->SetPK_ProjectCode(TIdentityFX::GetNextAutoCreate(idtProjectCode, -1, nullptr));
    Properties->SetPeriod(0);
    const TDateTime today = THotelSetupTX::SystemDateGet();
    Properties->SetFromDate(today);
    Properties->SetToDate(today);
}

void TProjectCodesFXUnit::Initialization() {
    SharedProjectCodesInstance.Forget();
}

void TProjectCodesFXUnit::Finalization() {
    SharedProjectCodesInstance.Reset();
}

TUnitInfo ProjectCodesFXUnit() {
    return {"ProjectCodesFX", TProjectCodesFXUnit::Initialization, TProjectCodesFXUnit::Finalization};
}
