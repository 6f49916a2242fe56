// Block reads at a moving position, as the resource bundle reads its header and its streams.

#include <gtest/gtest.h>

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

std::unique_ptr<IFile> OpenBlocks(const std::string& path) {
    return std::unique_ptr<IFile>(GetFileDriver()->OpenFile(path));
}

ReadStatus WaitForBlock(IFile& file) {
    ReadStatus status = file.GetReadStatus();
    while (status == ReadStatus::InFlight) status = file.GetReadStatus();
    return status;
}

uint32_t PositionOf(IFile& file) {
    return dynamic_cast<iPhoneFile&>(file).GetPosition();
}

// Long enough that it is still running when the next statement looks: the kernel fills 64 MiB of fresh pages.
constexpr uint32_t kSlowReadBytes = 64u << 20;

}  // namespace

TEST(BlockReads, TenThousandBytesComeBackWholeInBlockSizedSteps) {
    ScratchFolder folder;
    const Bytes bytes = Pattern(10000, 1);
    WriteBytes(folder.File("stream.bin"), bytes);
    auto file = OpenBlocks(folder.File("stream.bin"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize(), 10000u);
    ASSERT_EQ(file->GetBlockSize(), 2048);
    EXPECT_EQ(file->GetReadStatus(), ReadStatus::Idle);  // marked failed since its open, yet no read is pending

    Bytes read(10000);
    for (uint32_t offset = 0; offset < 10000; offset += 2048) {
        const uint32_t count = std::min<uint32_t>(2048, 10000 - offset);  // the fifth read is 1808 bytes
        ASSERT_TRUE(file->ReadAsync(read.data() + offset, count, 0));
        EXPECT_EQ(PositionOf(*file), offset + count);  // the position moves at once
        EXPECT_EQ(WaitForBlock(*file), ReadStatus::Idle) << offset;
    }
    EXPECT_EQ(read, bytes);
}

TEST(BlockReads, SeekChoosesTheNextBlockAndAReadPastTheEndStopsThere) {
    ScratchFolder folder;
    WriteBytes(folder.File("stream.bin"), Pattern(3000, 2));
    auto file = OpenBlocks(folder.File("stream.bin"));
    ASSERT_NE(file, nullptr);
    Bytes block(2048, 0xEE);
    file->Seek(2048);
    ASSERT_TRUE(file->ReadAsync(block.data(), 2048, 0));
    EXPECT_EQ(WaitForBlock(*file), ReadStatus::Idle);
    const Bytes whole = Pattern(3000, 2);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 952), Bytes(whole.begin() + 2048, whole.end()));
    EXPECT_EQ(block[952], 0xEE);
}

TEST(BlockReads, AFolderReadFailsAndALaterReadMayTryAgain) {
    ScratchFolder folder;
    auto file = OpenBlocks(folder.Path());
    ASSERT_NE(file, nullptr);
    Bytes block(2048);
    ASSERT_TRUE(file->ReadAsync(block.data(), 2048, 0));
    EXPECT_EQ(WaitForBlock(*file), ReadStatus::Failed);
    EXPECT_EQ(file->GetReadStatus(), ReadStatus::Failed);  // stays failed until the next read
    ASSERT_TRUE(file->ReadAsync(block.data(), 2048, 0));
    EXPECT_EQ(WaitForBlock(*file), ReadStatus::Failed);
}

TEST(BlockReads, WhileABlockIsInFlightSeekAndAnotherReadAreRefused) {
    auto file = OpenBlocks("/dev/zero");
    ASSERT_NE(file, nullptr);
    auto block = std::make_unique<uint8_t[]>(kSlowReadBytes);
    uint8_t small[16];
    ASSERT_TRUE(file->ReadAsync(block.get(), kSlowReadBytes, 0));
    ASSERT_EQ(file->GetReadStatus(), ReadStatus::InFlight);
    file->Seek(0);
    EXPECT_FALSE(file->ReadAsync(small, sizeof small, 0));
    EXPECT_EQ(WaitForBlock(*file), ReadStatus::Idle);
    EXPECT_EQ(PositionOf(*file), kSlowReadBytes);  // where the read left it, not 0
    file->Seek(0);
    EXPECT_EQ(PositionOf(*file), 0u);
}

TEST(BlockReads, DeletingAFileWithABlockInFlightEndsTheReadBeforeItReturns) {
    // Nothing may land in the buffer once the file is gone: the caller is free to reuse or free it. A read that has
    // begun cannot be cancelled, so deleting the file waits for it.
    constexpr uint8_t kFill = 0xEE;
    std::vector<uint8_t> block(kSlowReadBytes, kFill);
    auto file = OpenBlocks("/dev/zero");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->ReadAsync(block.data(), kSlowReadBytes, 0));
    ASSERT_TRUE(FileTest::WaitUntilWritten(block.front(), kFill));
    file.reset();
    EXPECT_EQ(FileTest::Peek(block.back()), 0);
}
