/*
 * Holds the unit's translatable texts and its light background colour. Each resource table pairs a
 * key with a default text. Initialization loads every table through LoadResString into the
 * matching array of Texts and picks the colour from the display's colour depth. Finalization
 * empties the texts and restores the built-in colour. The accessor functions return references
 * into Texts, so they see empty strings before start-up and after shut-down.
 */
#include "framework/util/SystemKL.h"

#include "framework/util/UnitController.h"
#include "framework/util/Win32CL.h"
#include "platform/rtl/ResourceStrings.h"

namespace {

constexpr std::array<TResourceString, 5> DocumentKindNameResources = {{
    {"SystemKL.DocumentKindInvoice", "Invoice"},
    {"SystemKL.DocumentKindReservation", "Reservation"},
    {"SystemKL.DocumentKindArrival", "Arrival"},
    {"SystemKL.DocumentKindDeparture", "Departure"},
    {"SystemKL.DocumentKindTransaction", "Transaction"},
}};
constexpr std::array<TResourceString, 5> DocumentKindShortNameResources = {{
    {"SystemKL.DocumentKindShortInvoice", "Inv"},
    {"SystemKL.DocumentKindShortReservation", "Res"},
    {"SystemKL.DocumentKindShortArrival", "Arr"},
    {"SystemKL.DocumentKindShortDeparture", "Dep"},
    {"SystemKL.DocumentKindShortTransaction", "Tr"},
}};
constexpr std::array<TResourceString, 4> PaymentOwnerNameResources = {{
    {"SystemKL.PaymentOwnerPayment", "Payment"},
    {"SystemKL.PaymentOwnerInvoice", "Invoice"},
    {"SystemKL.PaymentOwnerReservation", "Reservation"},
    {"SystemKL.PaymentOwnerFolio", "Folio"},
}};
constexpr std::array<TResourceString, 4> PaymentOwnerShortNameResources = {{
    {"SystemKL.PaymentOwnerShortPayment", "P"},
    {"SystemKL.PaymentOwnerShortInvoice", "Inv"},
    {"SystemKL.PaymentOwnerShortReservation", "Res"},
    {"SystemKL.PaymentOwnerShortFolio", "F"},
}};
constexpr std::array<TResourceString, 2> NoYesResources = {{
    {"SystemKL.No", "No"},
    {"SystemKL.Yes", "Yes"},
}};

// Each array has the size of its resource table, as Load requires.
struct TTexts {
    std::array<std::string, 5> DocumentKindNames;
    std::array<std::string, 5> DocumentKindShortNames;
    std::array<std::string, 4> PaymentOwnerNames;
    std::array<std::string, 4> PaymentOwnerShortNames;
    std::array<std::string, 2> NoYesTexts;
};

TTexts Texts;
TColor LightBackground = DefaultLightBackgroundColor;

template <std::size_t N>
void Load(std::array<std::string, N>& target, const std::array<TResourceString, N>& resources) {
    for (std::size_t i = 0; i < N; ++i)
        target[i] = LoadResString(resources[i]);
}

class TUnitController {
public:
    static void Initialization() {
        Load(Texts.DocumentKindNames, DocumentKindNameResources);
        Load(Texts.DocumentKindShortNames, DocumentKindShortNameResources);
        Load(Texts.PaymentOwnerNames, PaymentOwnerNameResources);
        Load(Texts.PaymentOwnerShortNames, PaymentOwnerShortNameResources);
        Load(Texts.NoYesTexts, NoYesResources);
        LightBackground = LightBackgroundColorFor(TWin32CL::GetColorDepth());
    }

    static void Finalization() {
        // Assigning a fresh TTexts empties every string, while the references already handed out
        // stay valid.
        Texts = TTexts();
        LightBackground = DefaultLightBackgroundColor;
    }
};

} // namespace

const std::array<std::string, 5>& DocumentKindNames() {
    return Texts.DocumentKindNames;
}
const std::array<std::string, 5>& DocumentKindShortNames() {
    return Texts.DocumentKindShortNames;
}
const std::array<std::string, 4>& PaymentOwnerNames() {
    return Texts.PaymentOwnerNames;
}
const std::array<std::string, 4>& PaymentOwnerShortNames() {
    return Texts.PaymentOwnerShortNames;
}
const std::array<std::string, 2>& NoYesTexts() {
    return Texts.NoYesTexts;
}

TColor LightBackgroundColor() {
    return LightBackground;
}

TColor LightBackgroundColorFor(int ABitsPerPixel) {
    // Example: 8 bits gives cl3DLight, while 16 or 24 bits give the built-in colour.
    return ABitsPerPixel <= 8 ? cl3DLight : DefaultLightBackgroundColor;
}

TUnitInfo SystemKLUnit() {
    // The unit list calls the controller's Initialization at start-up and its Finalization at
    // shut-down.
    return {"SystemKL", TUnitController::Initialization, TUnitController::Finalization};
}
