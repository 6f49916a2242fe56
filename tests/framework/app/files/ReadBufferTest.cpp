/*
 * Checks that the application reads whole files into a Buffer, writes one out, and tests for and
 * deletes files. An in-memory archive, installed through ReplacePakInterface, breaks one step of
 * the read at a time, as the fixture's fault field says. The archive holds a pointer to that
 * field, so a test picks the next failing step by assigning to it, without installing a new
 * archive. The disk tests use files written under the test resource folder, and the write test
 * looks at what the driver recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/PakInterface.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

/// The step of a whole-file read that the faulty archive fails.
enum class Fault { None, SeekToEnd, Tell, SeekToStart, ShortRead };

/// An archive of one 100-byte entry, "FAULTY.DAT", whose seeks, tells and reads fail as a test says.
class FaultyArchive : public PakInterface {
public:
    explicit FaultyArchive(Fault* fault) : mFault(fault) {
        std::vector<uint8_t> bytes(kSize);
        // Each byte holds its own index, so the value of the last byte shows that the read reached
        // the end.
        for (int i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>(i);
        PakCollection* collection = AddCollection(std::move(bytes));
        AddEntry(collection, "FAULTY.DAT", 1, 0, kSize);
    }
    PakFile* FOpen(const char* path, const char* mode, int32_t) override { return OpenArchiveFile(path, mode); }
    int FSeek(PakFile* file, int32_t offset, int origin) override {
        if (*mFault == Fault::SeekToEnd && origin == SEEK_END) return -1;
        if (*mFault == Fault::SeekToStart && origin == SEEK_SET) return -1;
        return PakInterface::FSeek(file, offset, origin);
    }
    int32_t FTell(PakFile* file) override { return *mFault == Fault::Tell ? -1 : PakInterface::FTell(file); }
    int32_t FRead(void* buffer, int32_t itemSize, int32_t count, PakFile* file) override {
        // Halving the count makes the base class deliver real but incomplete data: 100 one-byte
        // items become 50.
        if (*mFault == Fault::ShortRead) count /= 2;
        return PakInterface::FRead(buffer, itemSize, count, file);
    }

    static constexpr int kSize = 100;
    Fault* mFault;
};

class ReadBufferTest : public ::testing::Test {
protected:
    // Puts a plain PakInterface back before the members are destroyed, because the faulty archive
    // points at the fault field and must not outlive it.
    ~ReadBufferTest() override { ReplacePakInterface(std::make_unique<PakInterface>()); }
    Fault fault = Fault::None;
    TestApp app;
};

TEST_F(ReadBufferTest, AFailedSeekTellOrShortReadAnswersFalseAndLeavesTheBufferAlone) {
    ReplacePakInterface(std::make_unique<FaultyArchive>(&fault));
    for (Fault step : {Fault::SeekToEnd, Fault::Tell, Fault::SeekToStart, Fault::ShortRead}) {
        fault = step;
        Buffer buffer;
        buffer.WriteString("old");
        const std::vector<uint8_t> before(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
        EXPECT_FALSE(app.ReadBufferFromFile("faulty.dat", &buffer)) << static_cast<int>(step);
        EXPECT_EQ(std::vector<uint8_t>(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen()), before);
    }
    // With no fault the same name loads, which shows that the failures above came from the broken
    // steps and not from the lower-case name.
    fault = Fault::None;
    Buffer buffer;
    ASSERT_TRUE(app.ReadBufferFromFile("faulty.dat", &buffer));
    ASSERT_EQ(buffer.GetDataLen(), FaultyArchive::kSize);
    EXPECT_EQ(buffer.GetDataPtr()[99], 99);
}

TEST_F(ReadBufferTest, DiskFilesArriveWholeAnEmptyOneEmptyAndAMissingOneNotAtAll) {
    // The explicit length of 5 keeps the zero byte and what follows it; a plain literal would end
    // after "ab".
    AppTestEnvironment::WriteResource("data/five.bin", std::string("ab\0cd", 5));
    AppTestEnvironment::WriteResource("data/empty.bin", "");
    Buffer buffer;
    buffer.WriteString("old");
    ASSERT_TRUE(app.ReadBufferFromFile("data\\five.bin", &buffer));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen()),
              std::string("ab\0cd", 5));

    // The buffer still holds the five bytes, so a length of 0 shows that an empty file counts as a
    // success and replaces the old content.
    ASSERT_TRUE(app.ReadBufferFromFile("data/empty.bin", &buffer));
    EXPECT_EQ(buffer.GetDataLen(), 0);

    buffer.WriteString("kept");
    const int32_t length = buffer.GetDataLen();
    EXPECT_FALSE(app.ReadBufferFromFile("data/missing.bin", &buffer));
    EXPECT_EQ(buffer.GetDataLen(), length);
}

TEST_F(ReadBufferTest, WritesAndFileTestsGoThroughTheDrivers) {
    Buffer buffer;
    buffer.WriteString("xy");
    ASSERT_TRUE(app.WriteBufferToFile("userdata/a.dat", buffer));
    EXPECT_EQ(app.Driver().mWrittenFiles.at("userdata/a.dat").size(), static_cast<size_t>(buffer.GetDataLen()));

    AppTestEnvironment::WriteResource("gone.txt", "x");
    const std::string path = (AppTestEnvironment::ResourceFolder() / "gone.txt").string();
    EXPECT_TRUE(app.FileExists(path));
    EXPECT_TRUE(app.DeleteFile(path));
    // Once the file is gone, a second delete answers false rather than counting as done.
    EXPECT_FALSE(app.FileExists(path));
    EXPECT_FALSE(app.DeleteFile(path));
}

}  // namespace
}  // namespace Kavo::Testing
