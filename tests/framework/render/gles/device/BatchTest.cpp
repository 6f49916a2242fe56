/*
 * Checks how both devices gather primitives into a batch and when that batch is drawn. Tests add
 * primitives through BatchPrimitives, Blt or DrawLine, then compare GetBatchedVertexCount and the
 * glDrawArrays calls seen by a GlCallRecorder with the expected ones. A batch holds triangle lists
 * of up to 6144 vertices, which is 2048 triangles or 1024 images of two triangles. The frame is
 * opened in SetUp, and a flush or the end of the frame brings out what is still waiting, so the
 * recorder has to exist before that.
 */
#include "framework/render/gles/GlCallRecorder.h"
#include "tests/framework/render/gles/device/DeviceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace Kavo {
namespace {

using Testing::DeviceNames;
using Testing::DeviceTest;
using ::testing::ElementsAre;

// The base class depends on the device type, so its members are reached through this->.
template <typename Device>
class DeviceBatch : public DeviceTest<Device> {
protected:
    using Vertex = typename Device::VertexType;
    static constexpr int32_t kSheetSide = 256;
    static constexpr int32_t kEntrySide = 8;  // a 32 x 32 grid of entries on the sheet

    void SetUp() override {
        DeviceTest<Device>::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the device is used.
        if (this->HasFatalFailure()) return;
        this->BeginFrame(this->MakeTarget(64, 64));
    }

    /// `count` vertices of the device's own layout.
    std::vector<Vertex> Vertices(int32_t count) {
        std::vector<Vertex> vertices(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            // The height switches between 0 and 1, so three vertices in a row never lie on one
            // line and their triangle has an area.
            vertices[static_cast<size_t>(i)].Set(static_cast<float>(i), static_cast<float>(i % 2), 0xFFFFFFFFu, 0.0f,
                                                 0.0f);
        }
        return vertices;
    }

    void Batch(PrimitiveType type, int32_t primitives) {
        // Enough for each type used here: a list reads 3n vertices, a strip or fan n + 2 and a
        // line strip n + 1. For n = 5 that makes 15.
        const std::vector<Vertex> vertices =
            Vertices(primitives + 2 > 3 * primitives ? primitives + 2 : 3 * primitives);
        this->mDevice->BatchPrimitives(type, primitives, vertices.data(), this->mDevice->GetDeviceVertexSize(),
                                       this->mDevice->GetDeviceVertexFormat());
    }

    /// The (mode, count) of every glDrawArrays the recorder saw.
    static std::vector<std::pair<int64_t, int64_t>> Draws(const GlCallRecorder& recorder) {
        std::vector<std::pair<int64_t, int64_t>> draws;
        for (const GlCall& call : recorder.Named("glDrawArrays")) {
            // The arguments of glDrawArrays are mode, first and count, so index 1, the first
            // vertex, is left out.
            draws.emplace_back(std::get<int64_t>(call.arguments[0]), std::get<int64_t>(call.arguments[2]));
        }
        return draws;
    }

    /// An atlas sheet and `count` different 8 x 8 entries of it. A first draw makes the sheet's texture, and an
    /// untextured fill after it leaves stage 0 without it, so that the next entry binds it again.
    std::vector<Image*> AtlasEntries(int32_t count) {
        MemoryImage& sheet = this->MakeImage(kSheetSide, kSheetSide, 0xFF00FF00u);
        sheet.mFlags = ImageFlag::Atlas | ImageFlag::MinSubdivide;
        mSheet = &sheet;
        std::vector<Image*> entries;
        const int32_t perRow = kSheetSide / kEntrySide;
        for (int32_t i = 0; i < count; ++i) {
            // The sheet has 32 x 32 = 1024 cells, counted row by row: entry 33 is column 1 of row
            // 1, at (8, 8). Entry 1024 wraps round to cell 0 and is one more image over the same
            // pixels.
            const int32_t cell = i % (perRow * perRow);
            entries.push_back(&this->MakeAtlasEntry(sheet, (cell % perRow) * kEntrySide, (cell / perRow) * kEntrySide,
                                                    kEntrySide, kEntrySide));
        }
        BltEntry(*entries.front(), 0);
        this->mDevice->FillRect(TRect<int32_t>(0, 0, 1, 1), Color(0, 0, 0), DrawMode::Normal);
        // Empties the batch, so that a recorder created afterwards sees none of this preparation.
        this->mDevice->Flush(FlushFlag::kBatch);
        return entries;
    }

    // The place depends on i but stays on the target: at most 55, plus 8 pixels, is within the 64
    // of either side.
    void BltEntry(Image& entry, int32_t i) {
        this->mDevice->Blt(&entry, (i * 3) % 56, (i * 7) % 56, TRect<int32_t>(0, 0, kEntrySide, kEntrySide),
                           Color(255, 255, 255), DrawMode::Normal);
    }

    // Counts binds of the sheet's texture and passes over others. AtlasEntries must have run, as
    // mSheet is null until then.
    size_t SheetBinds(const GlCallRecorder& recorder) const {
        size_t binds = 0;
        for (const GlCall& call : recorder.Named("glBindTexture")) {
            if (std::get<int64_t>(call.arguments[1]) == static_cast<int64_t>(this->TextureOf(*mSheet))) ++binds;
        }
        return binds;
    }

    Image* mSheet = nullptr;
};
TYPED_TEST_SUITE(DeviceBatch, Testing::BothDevices, DeviceNames);

TYPED_TEST(DeviceBatch, StripsAndFansBecomeListsInTheBatch) {
    // A fan of 5 triangles over vertices 0 to 6 is (0, 1, 2), (0, 2, 3) ... (0, 5, 6): 15 list vertices.
    this->Batch(PrimitiveType::TriangleFan, 5);
    EXPECT_EQ(this->mDevice->GetBatchedVertexCount(), 15);
    // Two strip triangles become 6 list vertices, 15 + 6 = 21. Turned into lists, fan and strip
    // share one mode and so one draw.
    this->Batch(PrimitiveType::TriangleStrip, 2);
    EXPECT_EQ(this->mDevice->GetBatchedVertexCount(), 21);

    GlCallRecorder recorder;
    this->mDevice->Flush(FlushFlag::kBatch);
    EXPECT_THAT(this->Draws(recorder), ElementsAre(std::pair<int64_t, int64_t>(GL_TRIANGLES, 21)));
}

TYPED_TEST(DeviceBatch, AFullBatchIsDrawnRightAfterTheCallThatFilledIt) {
    GlCallRecorder recorder;
    // 2047 triangles are 6141 vertices, one triangle short of full. The next one makes 6144, and
    // the batch is drawn without any flush being asked for.
    this->Batch(PrimitiveType::TriangleList, 2047);
    EXPECT_EQ(this->mDevice->GetBatchedVertexCount(), 6141);
    this->Batch(PrimitiveType::TriangleList, 1);
    EXPECT_EQ(this->mDevice->GetBatchedVertexCount(), 0);
    EXPECT_THAT(this->Draws(recorder), ElementsAre(std::pair<int64_t, int64_t>(GL_TRIANGLES, 6144)));
}

TYPED_TEST(DeviceBatch, WhatTheBatchCannotTakeIsDrawnAtOnceAfterIt) {
    // Waits in the batch before the recorder starts. It has to be drawn ahead of what follows, or
    // later primitives would end up beneath it.
    this->Batch(PrimitiveType::TriangleList, 1);
    GlCallRecorder recorder;
    // Drawn directly, it keeps its own mode and its 3000 + 2 vertices instead of becoming a list.
    // The line strip can't join a batch of triangles and goes out the same way, with 2 vertices.
    this->Batch(PrimitiveType::TriangleStrip, 3000);  // 9000 list vertices would not fit
    this->Batch(PrimitiveType::LineStrip, 1);
    EXPECT_EQ(this->mDevice->GetBatchedVertexCount(), 0);
    EXPECT_THAT(this->Draws(recorder), ElementsAre(std::pair<int64_t, int64_t>(GL_TRIANGLES, 3),
                                                   std::pair<int64_t, int64_t>(GL_TRIANGLE_STRIP, 3002),
                                                   std::pair<int64_t, int64_t>(GL_LINE_STRIP, 2)));
}

TYPED_TEST(DeviceBatch, AThousandEntriesOfOneAtlasSheetAreOneDrawAndOneBind) {
    const std::vector<Image*> entries = this->AtlasEntries(1000);
    GlCallRecorder recorder;
    for (int32_t i = 0; i < 1000; ++i) this->BltEntry(*entries[static_cast<size_t>(i)], i);
    // An entry is two triangles, so 1000 of them are 6000 vertices and don't fill the batch. They
    // are drawn when the frame ends, which is why the checks come after it.
    this->EndFrame();
    EXPECT_THAT(this->Draws(recorder), ElementsAre(std::pair<int64_t, int64_t>(GL_TRIANGLES, 6000)));
    EXPECT_EQ(this->SheetBinds(recorder), 1u);
}

TYPED_TEST(DeviceBatch, TheThousandAndTwentyFifthEntryStartsASecondDraw) {
    const std::vector<Image*> entries = this->AtlasEntries(1025);
    GlCallRecorder recorder;
    // The first 1024 entries fill the batch exactly, 1024 * 6 = 6144, and are drawn at once; the
    // last one leaves 6 vertices for the end of the frame.
    for (int32_t i = 0; i < 1025; ++i) this->BltEntry(*entries[static_cast<size_t>(i)], i);
    this->EndFrame();
    EXPECT_THAT(this->Draws(recorder), ElementsAre(std::pair<int64_t, int64_t>(GL_TRIANGLES, 6144),
                                                   std::pair<int64_t, int64_t>(GL_TRIANGLES, 6)));
}

TYPED_TEST(DeviceBatch, ALineAmongTheEntriesSplitsTheirDrawAroundIt) {
    const std::vector<Image*> entries = this->AtlasEntries(1000);
    GlCallRecorder recorder;
    for (int32_t i = 0; i < 1000; ++i) {
        // The line comes before entry 400, so entries 0 to 399 (2400 vertices) must be drawn below
        // it and the other 600 (3600 vertices) above it. Gathering all entries into one draw would
        // save a call but change what covers what.
        if (i == 400) this->mDevice->DrawLine(0.0, 0.0, 10.0, 10.0, Color(255, 0, 0), DrawMode::Normal, false);
        this->BltEntry(*entries[static_cast<size_t>(i)], i);
    }
    this->EndFrame();
    EXPECT_THAT(this->Draws(recorder), ElementsAre(std::pair<int64_t, int64_t>(GL_TRIANGLES, 2400),
                                                   std::pair<int64_t, int64_t>(GL_LINE_STRIP, 2),
                                                   std::pair<int64_t, int64_t>(GL_TRIANGLES, 3600)));
}

}  // namespace
}  // namespace Kavo
