#pragma once
// The host's export record, read and written at its fixed byte offsets. The host allocates and
// owns the record (at least TExportVars::kMinimumSize bytes); this class only holds its address.
// Short strings are code-page text behind a length byte and are UTF-8 here.

#include "platform/rtl/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Ledrix {

class TExportVars {
public:
    // Offsets of the fields the library touches.
    static constexpr std::size_t kSeparator = 14;
    static constexpr std::size_t kExportDir = 3855;
    static constexpr std::size_t kExportDate = 4488;
    static constexpr std::size_t kState = 4788;
    static constexpr std::size_t kInvoiceFlag = 4792;
    static constexpr std::size_t kBillNo = 4816;
    static constexpr std::size_t kHeadNumber = 4820;
    static constexpr std::size_t kDueDays = 6408;
    static constexpr std::size_t kInvoiceDate = 6432;
    static constexpr std::size_t kStringBlock = 6440; // twelve string[255] fields of 256 bytes
    static constexpr std::size_t kName1 = kStringBlock + 4 * 256;
    static constexpr std::size_t kName2 = kStringBlock + 5 * 256;
    static constexpr std::size_t kAddress1 = kStringBlock + 6 * 256;
    static constexpr std::size_t kAddress2 = kStringBlock + 7 * 256;
    static constexpr std::size_t kPostalCode = kStringBlock + 9 * 256;
    static constexpr std::size_t kCity = kStringBlock + 10 * 256;
    static constexpr std::size_t kHeadAccountFallback = kStringBlock + 13 * 256;
    static constexpr std::size_t kNameExtra = kStringBlock + 14 * 256;
    static constexpr std::size_t kMarkedValue = kStringBlock + 18 * 256;
    static constexpr std::size_t kHeadAccount = 12364;
    static constexpr std::size_t kNumberText = 12372;
    static constexpr std::size_t kHeadCode = 13652;
    static constexpr std::size_t kExportFile = 14948;
    static constexpr std::size_t kExportFileSize = 730;
    static constexpr std::size_t kMinimumSize = kExportFile + kExportFileSize;

    explicit TExportVars(std::byte* Record) : FRecord(Record) {}

    std::string ExportDir() const { return ShortString(kExportDir); }
    TDateTime ExportDate() const { return Double(kExportDate); }
    std::uint32_t State() const { return UInt32(kState); }
    std::int32_t BillNo() const { return Int32(kBillNo); }
    std::int32_t HeadNumber() const { return Int32(kHeadNumber); }
    std::int32_t DueDays() const { return Int32(kDueDays); }
    TDateTime InvoiceDate() const { return Double(kInvoiceDate); }
    std::string Name1() const { return ShortString(kName1); }
    std::string Name2() const { return ShortString(kName2); }
    std::string Address1() const { return ShortString(kAddress1); }
    std::string Address2() const { return ShortString(kAddress2); }
    std::string PostalCode() const { return ShortString(kPostalCode); }
    std::string City() const { return ShortString(kCity); }
    std::string HeadAccountFallback() const { return ShortString(kHeadAccountFallback); }
    std::string NameExtra() const { return ShortString(kNameExtra); }
    std::string MarkedValue() const { return ShortString(kMarkedValue); }
    // The host's wide string: its address on a 32-bit build, a handle of the host-reference
    // table (a std::u16string) on a 64-bit one; nil or an unknown handle give the empty text.
    std::string HeadAccount() const;
    std::string NumberText() const { return ShortString(kNumberText); }
    std::string HeadCode() const { return ShortString(kHeadCode); }
    // The short string at Offset as the record holds it, in the code page.
    std::string_view CodePageString(std::size_t Offset) const;

    void SetSeparator(const std::string& Value) { SetShortString(kSeparator, Value); }
    void SetInvoiceFlag(bool Value) {
        FRecord[kInvoiceFlag] = std::byte{Value ? std::uint8_t{1} : std::uint8_t{0}};
    }

    std::span<std::byte, kExportFileSize> ExportFile() const {
        return std::span<std::byte, kExportFileSize>(FRecord + kExportFile, kExportFileSize);
    }

private:
    std::string ShortString(std::size_t Offset) const;
    void SetShortString(std::size_t Offset, const std::string& Value);
    TDateTime Double(std::size_t Offset) const;
    std::uint32_t UInt32(std::size_t Offset) const;
    std::int32_t Int32(std::size_t Offset) const;

    std::byte* FRecord;
};

// The layout the host fixes.
static_assert(sizeof(double) == 8 && sizeof(std::uint32_t) == 4);
static_assert(TExportVars::kName1 == 0x1D28 && TExportVars::kName2 == 0x1E28);
static_assert(TExportVars::kAddress1 == 0x1F28 && TExportVars::kAddress2 == 0x2028);
static_assert(TExportVars::kPostalCode == 0x2228 && TExportVars::kCity == 0x2328);
static_assert(TExportVars::kHeadAccountFallback == 0x2628 && TExportVars::kNameExtra == 0x2728);
static_assert(TExportVars::kMarkedValue == 0x2B28);
static_assert(TExportVars::kExportDir + 256 <= TExportVars::kExportDate);
static_assert(TExportVars::kInvoiceDate + 8 == TExportVars::kStringBlock);
static_assert(TExportVars::kNumberText + 256 <= TExportVars::kHeadCode);
static_assert(TExportVars::kHeadCode + 256 <= TExportVars::kExportFile);
static_assert(TExportVars::kMinimumSize == 15678);

} // namespace Ledrix
