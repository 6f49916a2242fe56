// Whole-file reads through the real driver: buffer sizes, exact bytes, and every way such a read fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/platform/ios/files/iPhoneOSFileDriver.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

using namespace Kavo;
using FileTest::Bytes;
using FileTest::Pattern;
using FileTest::ScratchFolder;
using FileTest::WriteBytes;

namespace {

// Takes ownership of the raw pointer from LoadFile. A path that can't be found gives an empty
// unique_ptr, so tests check for null before they wait on the file.
std::unique_ptr<IFile> Load(const std::string& path) {
    return std::unique_ptr<IFile>(GetFileDriver()->LoadFile(path));
}

// The cast is to a reference, so a file of another type throws std::bad_cast instead of giving a
// null pointer. `file` itself must not be null.
uint32_t BufferSizeOf(IFile* file) {
    return dynamic_cast<iPhoneFile&>(*file).GetBufferSize();
}

// ftruncate extends the file without writing data, so several gibibytes cost next to no disk space
// on a file system with sparse files. The ASSERT macros need a function returning void, and a
// failure leaves only this helper, not the test that called it.
void MakeSparseFile(const std::string& path, off_t size) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(ftruncate(descriptor, size), 0);
    close(descriptor);
}

// The expected buffer is (fileSize / 2048 + 1) * 2048 with whole-number division. For 100000 bytes
// that is 48 + 1 = 49 blocks, or 100352 bytes; an exact multiple such as 2048 still gets a whole
// extra block, hence 4096.
struct SizeCase {
    size_t fileSize;
    uint32_t bufferSize;
};

class WholeFileSizes : public ::testing::TestWithParam<SizeCase> {};

}  // namespace

TEST_P(WholeFileSizes, LoadExactlyIntoABufferOneBlockPastTheSize) {
    const SizeCase sizes = GetParam();
    ScratchFolder folder;
    const Bytes bytes = Pattern(sizes.fileSize, 3);
    WriteBytes(folder.File("file.bin"), bytes);

    auto file = Load(folder.File("file.bin"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->WaitForLoad());
    EXPECT_TRUE(file->IsLoaded());
    EXPECT_EQ(BufferSizeOf(file.get()), sizes.bufferSize);
    ASSERT_EQ(file->GetSize(), sizes.fileSize);
    EXPECT_EQ(Bytes(file->GetData(), file->GetData() + sizes.fileSize), bytes);
    // Everything after the file's last byte is zero. There is always at least one such byte: a
    // 2047-byte file leaves exactly one, and a 2048-byte file leaves a full block.
    EXPECT_TRUE(std::all_of(file->GetData() + sizes.fileSize, file->GetData() + sizes.bufferSize,
                            [](uint8_t b) { return b == 0; }));

    file->Close();  // the bytes outlive the descriptor
    EXPECT_EQ(Bytes(file->GetData(), file->GetData() + sizes.fileSize), bytes);
}

// The sizes sit on the edges of the rounding: empty, one byte, one short of a block, exactly one
// block, exactly two, and a larger size that is no multiple of 2048.
INSTANTIATE_TEST_SUITE_P(Sizes, WholeFileSizes,
                         ::testing::Values(SizeCase{0, 2048}, SizeCase{1, 2048}, SizeCase{2047, 2048},
                                           SizeCase{2048, 4096}, SizeCase{4096, 6144}, SizeCase{100000, 100352}));

TEST(WholeFile, BackslashesInThePathAreSeparators) {
    ScratchFolder folder;
    WriteBytes(folder.File("a/b/c.txt"), Pattern(10));
    auto file = Load(folder.Path() + "a\\b\\c.txt");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->WaitForLoad());
    EXPECT_EQ(Bytes(file->GetData(), file->GetData() + file->GetSize()), Pattern(10));
}

TEST(WholeFile, CallersBufferMustHoldOneBlockPastTheSize) {
    ScratchFolder folder;
    WriteBytes(folder.File("block.bin"), Pattern(2048, 9));
    // The fill value marks bytes that no read has touched, which the check at offset 2048 relies
    // on.
    std::vector<uint8_t> buffer(4096, 0xEE);

    // A 2048-byte file needs 4096 bytes by the one-block rule. A buffer of just the file's size is
    // refused, and so is one a single byte short; both give a null pointer, not a file that fails
    // later.
    EXPECT_EQ(GetFileDriver()->LoadFileIntoBuffer(folder.File("block.bin"), buffer.data(), 2048), nullptr);
    EXPECT_EQ(GetFileDriver()->LoadFileIntoBuffer(folder.File("block.bin"), buffer.data(), 4095), nullptr);
    std::unique_ptr<IFile> file(GetFileDriver()->LoadFileIntoBuffer(folder.File("block.bin"), buffer.data(), 4096));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->WaitForLoad());
    EXPECT_EQ(file->GetData(), buffer.data());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 2048), Pattern(2048, 9));
    EXPECT_EQ(buffer[2048], 0xEE);  // the read stops at the file's end
    file.reset();
    EXPECT_EQ(buffer[0], Pattern(1, 9)[0]);  // the caller's buffer is not freed with the file
}

TEST(WholeFile, MissingPathsOpenNothing) {
    ScratchFolder folder;
    std::vector<uint8_t> buffer(2048);
    IFileDriver* driver = GetFileDriver();
    EXPECT_EQ(driver->LoadFile(folder.File("missing")), nullptr);
    EXPECT_EQ(driver->LoadFileIntoBuffer(folder.File("missing"), buffer.data(), 2048), nullptr);
    EXPECT_EQ(driver->OpenFile(folder.File("missing")), nullptr);
}

TEST(WholeFile, AFolderFailsWithARealReadError) {
    ScratchFolder folder;
    // Unlike a missing path, a folder gives a file object, so a non-null result from LoadFile
    // doesn't yet mean that there is anything to read.
    auto file = Load(folder.Path());
    ASSERT_NE(file, nullptr);  // stat finds it; the read itself fails (EISDIR)
    EXPECT_FALSE(file->WaitForLoad());
    EXPECT_FALSE(file->IsLoaded());
    EXPECT_FALSE(file->CheckLoad());
}

TEST(WholeFile, FilesOfTwoGibibytesLessOneBlockFailAtOnceWithoutABuffer) {
    ScratchFolder folder;
    // The loop reuses one path, since opening with O_TRUNC empties the file before it gets its new
    // size. 4 GiB is 2^32, which becomes 0 when cut to 32 bits, so it would pass for an empty file
    // if the size were narrowed before the check. The second size is the bound itself, which is
    // already refused.
    for (const off_t size : {off_t{4} << 30, static_cast<off_t>(iPhoneOSFileDriver::kLargestLoadableFile)}) {
        MakeSparseFile(folder.File("sparse.bin"), size);
        auto file = Load(folder.File("sparse.bin"));
        ASSERT_NE(file, nullptr) << size;
        EXPECT_FALSE(file->WaitForLoad()) << size;
        EXPECT_EQ(file->GetData(), nullptr) << size;
        EXPECT_EQ(BufferSizeOf(file.get()), 0u) << size;
        uint8_t small[2048];
        // The two calls report the same refusal differently: LoadFile returns an object whose load
        // has failed, while LoadFileIntoBuffer returns null.
        EXPECT_EQ(GetFileDriver()->LoadFileIntoBuffer(folder.File("sparse.bin"), small, sizeof small), nullptr);
    }
}

TEST(WholeFile, AFileShorterThanMeasuredCompletesWithWhatWasReadAndZerosAfterIt) {
    // As if the file shrank between its stat and its read: the read asks for 1000 bytes of a 100-byte file.
    ScratchFolder folder;
    WriteBytes(folder.File("short.bin"), Pattern(100, 5));
    std::vector<uint8_t> buffer(2048, 0xEE);
    auto* driver = dynamic_cast<iPhoneOSFileDriver*>(GetFileDriver());
    ASSERT_NE(driver, nullptr);
    // CreateFile takes the sizes from its caller: 2048 is the room in the buffer and 1000 the
    // bytes to ask for. That lets the test claim more bytes than the file holds.
    std::unique_ptr<IFile> file(driver->CreateFile(folder.File("short.bin"), buffer.data(), 2048, 1000, false));

    ASSERT_TRUE(file->WaitForLoad());
    EXPECT_EQ(file->GetSize(), 100u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 100), Pattern(100, 5));
    // The 900 requested bytes that the file could not supply are cleared. The clearing ends at the
    // requested length, so byte 1000 keeps its fill even though the buffer goes on to 2048.
    EXPECT_TRUE(std::all_of(buffer.begin() + 100, buffer.begin() + 1000, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(buffer[1000], 0xEE);
}

TEST(WholeFile, AReadThatWouldNotFitItsBufferFailsWithoutTouchingIt) {
    ScratchFolder folder;
    WriteBytes(folder.File("big.bin"), Pattern(4000, 7));
    auto* driver = dynamic_cast<iPhoneOSFileDriver*>(GetFileDriver());
    ASSERT_NE(driver, nullptr);
    // The vector really has 4096 bytes while CreateFile is told 2048. A read that ignored the
    // stated size would therefore stay inside the vector and show up as changed fill, instead of
    // damaging other memory.
    std::vector<uint8_t> buffer(4096, 0xEE);
    std::unique_ptr<IFile> file(driver->CreateFile(folder.File("big.bin"), buffer.data(), 2048, 4000, false));
    EXPECT_FALSE(file->WaitForLoad());
    EXPECT_EQ(file->GetSize(), 0u);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xEE; }));

    // The stated 4096 bytes would hold the 4000 asked for, so here the null buffer alone causes
    // the failure.
    file.reset(driver->CreateFile(folder.File("big.bin"), nullptr, 4096, 4000, false));
    EXPECT_FALSE(file->WaitForLoad());
}

TEST(WholeFile, ClosingAFileWhileItsReadIsInFlightLeavesNoWriteBehind) {
    // A read that has begun cannot be cancelled, so closing waits for it; after that nothing lands in the buffer.
    constexpr uint32_t kBytes = 64u << 20;
    constexpr uint8_t kFill = 0xEE;
    // Declared before `file`, so the file is destroyed first and the buffer outlives it on every
    // way out of the test.
    std::vector<uint8_t> buffer(kBytes + 2048, kFill);
    auto* driver = dynamic_cast<iPhoneOSFileDriver*>(GetFileDriver());
    ASSERT_NE(driver, nullptr);
    // /dev/zero never runs out and delivers only zeros, so the full 64 MiB arrive and any byte
    // that is no longer 0xEE must have been written by the read.
    std::unique_ptr<IFile> file(driver->CreateFile("/dev/zero", buffer.data(), kBytes + 2048, kBytes, false));
    // A changed first byte shows that the read has begun. Closing earlier could catch it before
    // its start, which is a different case from the one tested here.
    ASSERT_TRUE(FileTest::WaitUntilWritten(buffer.front(), kFill));
    file->Close();
    // The last requested byte is already zero when Close returns, so Close waited for the whole
    // read and not just for part of it.
    EXPECT_EQ(FileTest::Peek(buffer[kBytes - 1]), 0);
    // Closing late does not turn the finished read into a failure: the file still counts as
    // loaded, with its full size.
    EXPECT_TRUE(file->IsLoaded());
    EXPECT_EQ(file->GetSize(), kBytes);
}
