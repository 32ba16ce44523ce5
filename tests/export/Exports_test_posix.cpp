// The exports where a file's name holds a named pipe, and with the current folder deleted.

#include "export/unit/Ledrix.h"

#include "ExportFixture.h"

#include <sys/stat.h>

namespace {

namespace Off = HostOffset;

class ExportPaths : public TExportTest {
protected:
    void SetUp() override {
        TExportTest::SetUp();
        FRecord.ShortString(Off::ExportDir, Dir() + "\\Export");
        FRecord.Double(Off::ExportDate, EncodeDate(2026, 12, 16));
        FRecord.Double(Off::InvoiceDate, EncodeDate(2026, 12, 15));
        FRecord.UInt32(Off::HeadAccount, 0);
        std::filesystem::create_directories("Export");
        std::filesystem::create_directories("Logs");
    }

    TRecordBytes FRecord;
};

TEST_F(ExportPaths, ANamedPipeAtTheInvoiceFilesNameFailsAtOnce) {
    ASSERT_EQ(mkfifo("Export/20261216 Invoice export from Corvane to Ledrix.TXT", 0666), 0);
    EXPECT_FALSE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    EXPECT_EQ(TodaysLog(),
              LogLine("Error \t : Cannot create Invoice Export File for Ledrix. - File access denied"));
}

TEST_F(ExportPaths, ANamedPipeAtTheLogsNameIsSetAsideAtOnce) {
    const std::string log = "Logs/20261215." + Ledrix::LogBaseName(ExeFileName()) + ".Txt";
    ASSERT_EQ(mkfifo(log.c_str(), 0666), 0);
    EXPECT_FALSE(Ledrix::OpenInvoiceFile(nullptr));
    // Set aside as a day file that cannot be appended to.
    EXPECT_EQ(TodaysLog(),
              LogLine("Error \t : Cannot create Invoice Export File for Ledrix. - The export record is nil"));
    EXPECT_TRUE(std::filesystem::is_fifo(log + ".damaged-140307"));
}

TEST_F(ExportPaths, WithTheCurrentFolderDeletedNoLogFolderGoesToTheRoot) {
    if (std::filesystem::exists("/Logs")) {
        GTEST_SKIP() << "/Logs exists already";
    }
    std::filesystem::create_directory("Gone");
    std::filesystem::current_path("Gone");
    std::filesystem::remove(std::filesystem::current_path());
    EXPECT_FALSE(Ledrix::OpenInvoiceFile(nullptr));
    // A test deletes nothing outside its own folder: a /Logs the library made is left for a
    // person to remove.
    EXPECT_FALSE(std::filesystem::exists("/Logs")) << "the library made /Logs";
}

} // namespace
