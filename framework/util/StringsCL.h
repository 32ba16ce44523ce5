#pragma once
// TTStrings: operations on string lists, class methods only. TDialogEvent: the question callback
// of the schema maintenance.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "framework/util/BaseCL.h"
#include "platform/rtl/Classes.h"

// Asks the caller how to go on after a failed schema operation. ModalResult takes the answer;
// AStatusCode is 1 when the connection state was inside a transaction when the error came, else
// 0. An empty callback counts as absent.
using TDialogEvent = std::function<void(int& ModalResult, const std::string& QuestMsg,
                                        const std::string& Description, int AStatusCode)>;

class TTStrings : public TBaseCL {
public:
    std::string ClassName() const override { return "TTStrings"; }

    // The most numbers GetNumbersStringList gives; a text that expands to more is refused.
    static constexpr std::size_t MaxNumbers = 100000;

    // Every item replaced by its trimmed form.
    static void Trim(TStrings& S);
    static void TrimLeft(TStrings& S);
    static void TrimRight(TStrings& S);

    // APrefix + the items joined by ASeparator + ASuffix; the empty text for an empty list.
    static std::string ToCSV(const TStrings& AStrings, const std::string& ASeparator,
                             const std::string& APrefix, const std::string& ASuffix);

    // Whether AStr occurs in AStrComp, case-sensitively; both end at their first character 0.
    // The empty text occurs nowhere.
    static bool StrInStr(const std::string& AStr, const std::string& AStrComp);
    // Whether AStr occurs in one of the items.
    static bool StrInStringList(const std::string& AStr, const TStrings& AStringList);

    // The list of GetNumbersStringList as comma text; the empty text when there is none.
    static std::string GetNumbers(const std::string& AStr, char32_t ADelimiter, char32_t AContDelimiter);
    // Expands a list such as "1,3-5,8" (ADelimiter ",", AContDelimiter "-") into its numbers,
    // ranges in ascending order. A text with other characters than digits and the two marks gives
    // an empty list; the expansion stops at the first empty item; an empty or reversed range adds
    // nothing, and text after a second range mark is added as it stands. Never raises: nil when
    // the expansion fails or would hold more than MaxNumbers items.
    static std::unique_ptr<TStringList> GetNumbersStringList(const std::string& AStr, char32_t ADelimiter,
                                                             char32_t AContDelimiter);
};
