/*
 * Checks the customer line, the 514-character 01 line written for each invoice, and how the
 * invoice file of the day is opened, kept and cleaned up. A TRecordBytes record holds the host's
 * fields at HostOffset positions; ExportOne passes the address of a pointer to it to
 * SetInvoiceVars, then the record itself to OpenInvoiceFile, WriteInvoiceLine and
 * CloseInvoiceFile, and reads the day's file back as code-page bytes. SetUp fills one known
 * invoice that WritesTheCustomerLine compares whole, and each CustomerLineColumns case changes
 * fields through its lambda and compares a 1-based inclusive column range. THeadAccount builds the
 * head account cell as the host's wide string reaches the running build.
 */
#include "export/unit/InvoiceFile.h"
#include "export/unit/Ledrix.h"

#include "ExportFixture.h"
#include "framework/data/HostReferences.h"

#include <functional>
#include <memory>

namespace {

namespace Off = HostOffset;

// Lets gtest print a parameter by its Name instead of its bytes; the requires clause limits it to
// types with a Name.
template <class TCase>
requires requires(const TCase& C) {
    C.Name;
}
void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Pads in the code page so the width counts the file's bytes: Åboulevarden 12 is 15 bytes there
// and gets 17 blanks, while its UTF-8 form is 16 bytes.
std::string Padded(const std::string& Utf8, std::size_t Width) {
    std::string ansi = Utf8ToAnsi(Utf8);
    ansi.resize(Width, ' ');
    return AnsiToUtf8(ansi);
}

std::string Blanks(std::size_t Count) {
    return std::string(Count, ' ');
}

// The host's wide string in the HeadAccount cell: a handle of the host-reference table on a
// 64-bit build, the address of a counted UTF-16 text on a 32-bit one.
class THeadAccount {
public:
    // On a 32-bit build the buffer holds the 32-bit count in its first two UTF-16 units, then the
    // text, then one zero unit from resize; the cell is the text's address, with the count just
    // before it. Example: AB gives five units, count 2, A, B and 0.
    explicit THeadAccount(const std::string& Utf8) : FText(Utf8ToUtf16(Utf8)) {
        if constexpr (sizeof(void*) == 4) {
            FBuffer.resize(FText.size() + 3);
            const auto count = static_cast<std::int32_t>(FText.size());
            std::memcpy(FBuffer.data(), &count, sizeof(count));
            std::memcpy(FBuffer.data() + 2, FText.data(), FText.size() * 2);
            FCell = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(FBuffer.data() + 2));
        } else {
            // A 64-bit address does not fit the 32-bit cell, so the text is registered and its
            // handle stored.
            FCell = THostReferences::Instance().Register(FText);
        }
    }
    ~THeadAccount() { THostReferences::Instance().Unregister(FCell); }
    // A copy would share the cell and unregister it a second time.
    THeadAccount(const THeadAccount&) = delete;
    THeadAccount& operator=(const THeadAccount&) = delete;

    std::uint32_t Cell() const { return FCell; }

private:
    std::u16string FText;
    std::u16string FBuffer;
    std::uint32_t FCell = 0;
};

class InvoiceFile : public TExportTest {
public:
    void SetUp() override {
        TExportTest::SetUp();
        FRecord.ShortString(Off::ExportDir, Dir() + "\\Export");
        FRecord.Double(Off::ExportDate, EncodeDate(2026, 12, 16));
        FRecord.UInt32(Off::State, 0);
        FRecord.Int32(Off::HeadNumber, 42);
        FRecord.ShortString(Off::HeadCode, "AB");
        FRecord.Double(Off::InvoiceDate, EncodeDate(2026, 12, 15));
        FRecord.Int32(Off::DueDays, 30);
        SetHeadAccount("  12345 ");
        FRecord.ShortString(Off::HeadAccountFallback, " 4711");
        FRecord.ShortString(Off::NumberText, "12-34 56");
        FRecord.ShortString(Off::Name1, "");
        FRecord.ShortString(Off::Name2, "Hansen");
        FRecord.ShortString(Off::NameExtra, " Att. Bogholderiet");
        FRecord.ShortString(Off::Address1, "Åboulevarden 12");
        FRecord.ShortString(Off::Address2, "");
        FRecord.ShortString(Off::PostalCode, "21 00");
        FRecord.ShortString(Off::City, "København Ø");
        FRecord.ShortString(Off::MarkedValue, "");
    }

    void SetHeadAccount(const std::string& Text) {
        // Replacing the pointer destroys the previous THeadAccount, which unregisters its cell;
        // the record then gets the new one.
        FHeadAccount = std::make_unique<THeadAccount>(Text);
        FRecord.UInt32(Off::HeadAccount, FHeadAccount->Cell());
    }

    // Runs the host's road for one invoice; the file's bytes.
    std::string ExportOne() {
        void* address = FRecord.Data();
        EXPECT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
        EXPECT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
        EXPECT_TRUE(Ledrix::WriteInvoiceLine(FRecord.Data()));
        EXPECT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
        return ReadFile(InvoiceFileName());
    }

    static std::filesystem::path InvoiceFileName() {
        return "Export/20261216 Invoice export from Corvane to Ledrix.TXT";
    }

    TRecordBytes FRecord;
    std::unique_ptr<THeadAccount> FHeadAccount;
};

TEST_F(InvoiceFile, WritesTheCustomerLine) {
    // Traced from SetUp: "  12345 " is trimmed and zero-filled to 0000012345, "12-34 56" keeps its
    // digits right-aligned in ten columns, the empty first name leaves the second alone, "21 00"
    // loses its blank, and 15 Dec 2026 plus 30 due days gives 20270114. NameExtra appears twice,
    // at 32 and at 30 columns.
    const std::string expected = "ZEVO"
                                 "000042"
                                 "01"
                                 "0042"
                                 "000"
                                 "AB "
                                 "2026"
                                 "0000012345"
                                 "00"
                                 "000" +
                                 Blanks(2) + "    123456" + Blanks(11) + Padded("Hansen", 32) +
                                 Padded(" Att. Bogholderiet", 32) + Padded("Åboulevarden 12", 32) +
                                 Blanks(32) + "2100" + Padded("København Ø", 32) + Blanks(11) + "20261215" +
                                 Blanks(8) + "20270114" + Blanks(156) + Blanks(2) + Blanks(10) + Blanks(3) +
                                 Padded(" Att. Bogholderiet", 30) + Blanks(50) + "\r\n";
    const std::string file = ExportOne();
    EXPECT_EQ(file.size(), 516u);
    EXPECT_EQ(AnsiToUtf8(file), expected);
    // Offset 128 is column 129, the first of Address1.
    EXPECT_EQ(file.substr(128, 1), "\xC5"); // Å in the code page
}

struct TColumnCase {
    std::string Name;
    std::function<void(InvoiceFile&)> Change;
    std::size_t From;
    std::size_t To;
    std::string Expected;
};

class CustomerLineColumns : public InvoiceFile, public ::testing::WithParamInterface<TColumnCase> {};

TEST_P(CustomerLineColumns, HoldTheirFieldsAtFixedWidths) {
    GetParam().Change(*this);
    const std::string file = ExportOne();
    ASSERT_EQ(file.size(), 516u);
    EXPECT_EQ(file.substr(514), "\r\n");
    // From and To are 1-based and inclusive: 27 to 36 reads substr(26, 10).
    EXPECT_EQ(file.substr(GetParam().From - 1, GetParam().To - GetParam().From + 1),
              Utf8ToAnsi(GetParam().Expected));
}

void SetText(InvoiceFile& Test, std::size_t Offset, const std::string& Text) {
    Test.FRecord.ShortString(Offset, Text);
}

// Columns traced from the whole line: head number 5 to 10, head code 20 to 22, head account 27 to
// 36, digits 44 to 53, name 65 to 96, postal code 193 to 196, city 197 to 228, both dates 240 to
// 263, marked value 420 to 431. Thirty due days from 31 Jan 2026 give 2 Mar, and from 15 Feb 2024
// give 16 Mar across 29 Feb.
INSTANTIATE_TEST_SUITE_P(
    Records, CustomerLineColumns,
    ::testing::Values(
        TColumnCase{"LongHeadNumberKeepsLastSix",
                    [](InvoiceFile& T) { T.FRecord.Int32(Off::HeadNumber, 1234567); }, 5, 10, "234567"},
        TColumnCase{"LongHeadCodeIsCut", [](InvoiceFile& T) { SetText(T, Off::HeadCode, "ABCDE"); }, 20, 22,
                    "ABC"},
        TColumnCase{"HeadCodeIsTrimmed", [](InvoiceFile& T) { SetText(T, Off::HeadCode, " X "); }, 20, 22,
                    "X  "},
        TColumnCase{"BlankHeadAccountTakesFallback", [](InvoiceFile& T) { T.SetHeadAccount("   "); }, 27, 36,
                    "0000004711"},
        TColumnCase{"NilHeadAccountTakesFallback",
                    [](InvoiceFile& T) { T.FRecord.UInt32(Off::HeadAccount, 0); }, 27, 36, "0000004711"},
        TColumnCase{"UnknownHeadAccountHandleIsNil",
                    [](InvoiceFile& T) {
                        // On a 64-bit build the cell is a handle, so a value this test never
                        // registered can be given; on a 32-bit build it is an address, and only
                        // nil can be given without reading arbitrary memory.
                        if constexpr (sizeof(void*) == 8) {
                            T.FRecord.UInt32(Off::HeadAccount, 0x12345679);
                        } else {
                            T.FRecord.UInt32(Off::HeadAccount, 0);
                        }
                    },
                    27, 36, "0000004711"},
        TColumnCase{"HeadAccountHandleOfAnotherTypeIsNil",
                    [](InvoiceFile& T) {
                        // An int, not a text, so the handle is of the wrong type; static keeps it
                        // alive while registered.
                        static int other = 0;
                        if constexpr (sizeof(void*) == 8) {
                            T.FRecord.UInt32(Off::HeadAccount, THostReferences::Instance().Register(other));
                        } else {
                            T.FRecord.UInt32(Off::HeadAccount, 0);
                        }
                    },
                    27, 36, "0000004711"},
        TColumnCase{"LongHeadAccountKeepsLastTen", [](InvoiceFile& T) { T.SetHeadAccount("123456789012"); },
                    27, 36, "3456789012"},
        TColumnCase{"MoreThanTenDigitsKeepLastTen",
                    [](InvoiceFile& T) { SetText(T, Off::NumberText, "K 1234-5678/90123"); }, 44, 53,
                    "4567890123"},
        TColumnCase{"NoDigits", [](InvoiceFile& T) { SetText(T, Off::NumberText, "K-"); }, 44, 53,
                    Blanks(10)},
        TColumnCase{"NameIsJoinedAndTrimmed",
                    [](InvoiceFile& T) {
                        SetText(T, Off::Name1, "Søren");
                        SetText(T, Off::Name2, "");
                    },
                    65, 96, Padded("Søren", 32)},
        TColumnCase{"LongNameIsCut",
                    [](InvoiceFile& T) {
                        // Twenty A, a joining blank and twenty B make 41 characters, cut to 32.
                        SetText(T, Off::Name1, std::string(20, 'A'));
                        SetText(T, Off::Name2, std::string(20, 'B'));
                    },
                    65, 96, std::string(20, 'A') + " " + std::string(11, 'B')},
        TColumnCase{"PostalCodeLosesBlanks", [](InvoiceFile& T) { SetText(T, Off::PostalCode, "DK 2100 Ø"); },
                    193, 196, "DK21"},
        TColumnCase{"PostalCodeLosesControlCharacters",
                    [](InvoiceFile& T) { SetText(T, Off::PostalCode, "21\t0\r\n0"); }, 193, 196, "2100"},
        TColumnCase{"CharactersOutsideTheCodePage", [](InvoiceFile& T) { SetText(T, Off::City, "Łódź"); },
                    197, 228, Padded("?ód?", 32)},
        TColumnCase{"MarkedValueIsMarked", [](InvoiceFile& T) { SetText(T, Off::MarkedValue, " X"); }, 420,
                    431, "01 X        "},
        TColumnCase{"BlankMarkedValueIsNotMarked", [](InvoiceFile& T) { SetText(T, Off::MarkedValue, "  "); },
                    420, 431, Blanks(12)},
        TColumnCase{"DueDateAcrossMonthEnd",
                    [](InvoiceFile& T) { T.FRecord.Double(Off::InvoiceDate, EncodeDate(2026, 1, 31)); }, 240,
                    263, "20260131" + Blanks(8) + "20260302"},
        TColumnCase{"DueDateInLeapYear",
                    [](InvoiceFile& T) { T.FRecord.Double(Off::InvoiceDate, EncodeDate(2024, 2, 15)); }, 240,
                    263, "20240215" + Blanks(8) + "20240316"},
        TColumnCase{"NegativeDueDaysGoBack",
                    [](InvoiceFile& T) {
                        auto& record = T.FRecord;
                        record.Double(Off::InvoiceDate, EncodeDate(2026, 3, 1));
                        // 1 Mar 2026 minus 3 days is 26 Feb, as 2026 has no 29 Feb.
                        record.Int32(Off::DueDays, -3);
                    },
                    240, 263, "20260301" + Blanks(8) + "20260226"},
        TColumnCase{"FullLengthTextsKeepTheLineWidth",
                    [](InvoiceFile& T) {
                        for (const std::size_t offset :
                             {Off::Name1, Off::Name2, Off::NameExtra, Off::Address1, Off::Address2,
                              Off::PostalCode, Off::City, Off::MarkedValue, Off::NumberText, Off::HeadCode,
                              Off::HeadAccountFallback}) {
                            // Each field is cut to its width so the line stays 514: the marker 01,
                            // ten of the marked value's x, three blanks, then NameExtra's 30
                            // columns.
                            SetText(T, offset, std::string(255, 'x'));
                        }
                    },
                    420, 464, "01" + std::string(10, 'x') + Blanks(3) + std::string(30, 'x')}),
    [](const auto& Info) { return Info.param.Name; });

TEST_F(InvoiceFile, ACustomerLineThatCannotBeMadeWritesNothingOfIt) {
    void* address = FRecord.Data();
    ASSERT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    ASSERT_TRUE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    // The due date falls past the year 9999.
    FRecord.Double(Off::InvoiceDate, EncodeDate(9999, 12, 20));
    EXPECT_FALSE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    FRecord.Double(Off::InvoiceDate, EncodeDate(2026, 12, 15));
    ASSERT_TRUE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    ASSERT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
    const std::string file = ReadFile(InvoiceFileName());
    ASSERT_EQ(file.size(), 2 * 516u);
    // The failed line added no bytes, so the file holds two equal 516-byte lines.
    EXPECT_EQ(file.substr(0, 516), file.substr(516));
}

TEST_F(InvoiceFile, ASecondRunOfTheDayKeepsTheFirstRunsFile) {
    std::filesystem::create_directory("Export");
    std::ofstream(InvoiceFileName()) << "the first run";
    const std::string second = ExportOne();
    // The third run of the same second finds the .replaced-140307 name taken and adds -1.
    const std::string third = ExportOne();
    EXPECT_EQ(ReadFile(InvoiceFileName().string() + ".replaced-140307"), "the first run");
    // A run of the same second.
    EXPECT_EQ(ReadFile(InvoiceFileName().string() + ".replaced-140307-1"), second);
    EXPECT_EQ(ReadFile(InvoiceFileName()), third);
    EXPECT_EQ(third.size(), 516u);
}

TEST_F(InvoiceFile, KeptFilesOf361To720DaysAgoGoWhenAFileIsKept) {
    std::filesystem::create_directory("Export");
    // A kept name carries the date Age days before Now() and the .replaced- suffix.
    const auto kept = [](int Age) {
        return "Export/" + FormatDateTime("yyyymmdd", Now() - Age) +
               " Invoice export from Corvane to Ledrix.TXT.replaced-101010";
    };
    // Ages on either side of both ends of the 361 to 720 days.
    for (const int age : {360, 361, 720, 721}) {
        std::ofstream(kept(age)) << "old";
    }
    // Without the suffix a file is not a kept one and stays whatever its date.
    std::ofstream("Export/20251001 Invoice export from Corvane to Ledrix.TXT") << "not a kept file";
    // The first run makes the day's file; the second keeps it aside, which starts the cleanup.
    ExportOne();
    ExportOne();
    EXPECT_TRUE(std::filesystem::exists(kept(360)));
    EXPECT_FALSE(std::filesystem::exists(kept(361)));
    EXPECT_FALSE(std::filesystem::exists(kept(720)));
    EXPECT_TRUE(std::filesystem::exists(kept(721)));
    EXPECT_TRUE(std::filesystem::exists("Export/20251001 Invoice export from Corvane to Ledrix.TXT"));
}

TEST_F(InvoiceFile, OneCustomerLinePerInvoiceAndAnEarlierFileIsKept) {
    std::filesystem::create_directory("Export");
    std::ofstream(InvoiceFileName()) << "an earlier run";
    void* address = FRecord.Data();
    ASSERT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    ASSERT_TRUE(Ledrix::WriteInvoiceHeader(FRecord.Data()));
    for (int number = 1; number <= 3; ++number) {
        FRecord.Int32(Off::HeadNumber, number);
        ASSERT_TRUE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    }
    ASSERT_TRUE(Ledrix::WriteInvoiceFooter(FRecord.Data()));
    ASSERT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
    const std::string file = ReadFile(InvoiceFileName());
    // Header and footer add no bytes, and the earlier run's file is set aside, so the file holds
    // exactly the three customer lines.
    ASSERT_EQ(file.size(), 3 * 516u);
    EXPECT_EQ(file.substr(4, 6), "000001");
    EXPECT_EQ(file.substr(516 + 4, 6), "000002");
    EXPECT_EQ(file.substr(2 * 516 + 4, 6), "000003");
}

TEST_F(InvoiceFile, OpeningAgainWithoutClosingKeepsTheFirstFilesLines) {
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    ASSERT_TRUE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    FRecord.Double(Off::ExportDate, EncodeDate(2026, 12, 17));
    // A second open before any close starts the 17 Dec file; the first file keeps its line and the
    // new one reads empty.
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    ASSERT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
    EXPECT_EQ(ReadFile(InvoiceFileName()).size(), 516u);
    EXPECT_EQ(ReadFile("Export/20261217 Invoice export from Corvane to Ledrix.TXT"), "");
}

TEST_F(InvoiceFile, CreatesEveryMissingFolderOfTheExportDirectory) {
    // Backslash separators, read as the folder steps a, b and Export, none of which exist yet.
    FRecord.ShortString(Off::ExportDir, Dir() + "\\a\\b\\Export");
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    ASSERT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
    EXPECT_TRUE(std::filesystem::exists("a/b/Export/20261216 Invoice export from Corvane to Ledrix.TXT"));
}

struct TDigitsCase {
    std::string Name;
    std::string Text;
    std::string Digits;
};

class RightAlignedDigits : public ::testing::TestWithParam<TDigitsCase> {};

// Non-digits are dropped and the digits right-aligned in ten columns; of eleven digits the first
// is lost.
TEST_P(RightAlignedDigits, KeepTheLastTenDigits) {
    EXPECT_EQ(Ledrix::RightAlignDigits(GetParam().Text), GetParam().Digits);
}

INSTANTIATE_TEST_SUITE_P(Texts, RightAlignedDigits,
                         ::testing::Values(TDigitsCase{"Separators", "12-34 56", "    123456"},
                                           TDigitsCase{"Empty", "", Blanks(10)},
                                           TDigitsCase{"Ten", "0123456789", "0123456789"},
                                           TDigitsCase{"Eleven", "01234567891", "1234567891"}),
                         [](const auto& Info) { return Info.param.Name; });

} // namespace
