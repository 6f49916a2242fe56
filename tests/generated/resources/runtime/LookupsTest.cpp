// GetResourceById and GetIdByImage: what saved levels and effect definitions turn ids into, and back.

#include <gtest/gtest.h>

#include <vector>

#include "framework/resources/ResourceManager.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/generated/resources/support/CatalogueExpectations.h"

namespace catalogue::testing {
namespace {

TEST(Lookups, OnlyPageAndImageIdsGiveAnImage) {
    // Handles are globals and start at zero, so this holds only as long as nothing earlier in the
    // process has bound this sound.
    EXPECT_EQ(SOUND_ZAMBONI, 0) << "a sound handle before its group is bound";
    TestFont font;
    FONT_CONTINUUMBOLD14 = &font;  // id 3
    // The font and sound handles hold real values, so a lookup that ignored the kind of an id
    // would return something other than null for 3 or 2700. The id 2782 is the first one past the
    // table.
    SoundHandle(2700) = 12;
    for (const int32_t id : {-1, -5, 2782, 3, 2700}) EXPECT_EQ(GetResourceById(id), nullptr) << id;
    EXPECT_EQ(GetResourceById(ResourceId::NONE), nullptr);

    RecordingManager manager(1024, kEnUs);
    ASSERT_TRUE(ExtractResourcesByName(&manager, "LoadingImages_Orrindel_1"));
    // Without this check two null pointers would compare equal below and the test would pass with
    // nothing bound.
    ASSERT_NE(IMAGE_CACHED_PLANT_00, nullptr);
    EXPECT_EQ(GetResourceById(292), IMAGE_CACHED_PLANT_00);
    EXPECT_EQ(GetResourceById(ResourceId::IMAGE_CACHED_PLANT_00 + 1), IMAGE_CACHED_PLANT_01);
    EXPECT_EQ(GetResourceById(136), manager.ImageFor("ATLASIMAGE_ATLAS_LOADINGIMAGES_ORRINDEL_1_1024_00"));
}

TEST(Lookups, EveryIdAnswersWhatItsHandleEntryHolds) {
    // Each page and image handle set to an image of its own; the image table must lead every id where the kind
    // and address of its handle entry lead, and to nothing for the other kinds.
    std::vector<Kavo::Image> images(kResourceIdCount);
    std::vector<Kavo::Image*> saved(kResourceIdCount, nullptr);
    for (int32_t id = 0; id < kResourceIdCount; ++id) {
        const ResourceHandleEntry& entry = ResourceHandleTable[static_cast<size_t>(id)];
        // Only page and image entries point at an image pointer. A sound handle is a 4-byte
        // integer, so writing a pointer through its address would spill over the memory next to
        // it.
        if (entry.kind != ResourceKind::Page && entry.kind != ResourceKind::Image) continue;
        Kavo::Image*& handle = *static_cast<Kavo::Image**>(entry.address);
        saved[static_cast<size_t>(id)] = handle;
        // Every id gets a different image, so two swapped table entries show up as wrong
        // addresses.
        handle = &images[static_cast<size_t>(id)];
    }
    // Runs only after all handles are filled, so an id that leads to another id's handle finds
    // that id's image and not a null.
    for (int32_t id = 0; id < kResourceIdCount; ++id) {
        const ResourceHandleEntry& entry = ResourceHandleTable[static_cast<size_t>(id)];
        const bool image = entry.kind == ResourceKind::Page || entry.kind == ResourceKind::Image;
        EXPECT_EQ(GetResourceById(id), image ? &images[static_cast<size_t>(id)] : nullptr) << id;
    }
    for (int32_t id = 0; id < kResourceIdCount; ++id) {
        // The handles outlive the local images, so the old values must go back before the test
        // ends. Font and sound ids have no saved image and look up as null, so the condition skips
        // them and the cast never touches their handles.
        if (saved[static_cast<size_t>(id)] != nullptr || GetResourceById(id) != nullptr) {
            *static_cast<Kavo::Image**>(ResourceHandleTable[static_cast<size_t>(id)].address) =
                saved[static_cast<size_t>(id)];
        }
    }
    EXPECT_EQ(ResourceNoImage, nullptr);
}

TEST(Lookups, NoImageNeverComesBackAsAnId) {
    // This manager has no resources declared, so every fetch fails: images and fonts give null,
    // and a sound gives 0.
    Kavo::ResourceManager empty(nullptr);
    empty.mCurArtRes = 1024;
    EXPECT_EQ(FetchImageById(&empty, 284, "IMAGE_BLANK", 1024, 0, false), nullptr);
    EXPECT_EQ(FetchImageById(&empty, 285, "IMAGE_BRAIN", 2048, 0, false), nullptr);
    EXPECT_EQ(FetchFontById(&empty, 0, "FONT_ONDRELVOSK16", 1024, 0), nullptr);
    EXPECT_EQ(FetchSoundById(&empty, 2619, "SOUND_BUTTONCLICK", 0, 0), 0);
    EXPECT_TRUE(empty.HadError());
    // The failed image fetches must not be remembered under the null pointer, or this would answer
    // 284 or 285.
    EXPECT_EQ(GetIdByImage(nullptr), -1);

    const Kavo::Image neverFetched;
    EXPECT_EQ(GetIdByImage(&neverFetched), -1);
}

TEST(Lookups, AnImageMapsToTheIdItWasLastFetchedUnder) {
    RecordingManager manager(1024, kEnUs);
    // Both names now yield one image object. The way back goes by the image's address and the
    // latest fetch wins, so the answers run 284, 285 and 284 again.
    manager.ShareImage("IMAGE_BRAIN", "IMAGE_BLANK");
    Kavo::Image* blank = FetchImageById(&manager, 284, "IMAGE_BLANK", 1024, 0, false);
    EXPECT_EQ(GetIdByImage(blank), 284);
    EXPECT_EQ(FetchImageById(&manager, ResourceId::IMAGE_BRAIN, "IMAGE_BRAIN", 1024, 0, false), blank);
    EXPECT_EQ(GetIdByImage(blank), 285);
    EXPECT_EQ(FetchImageById(&manager, 284, "IMAGE_BLANK", 1024, kFrFr, false), blank)
        << "the language changes nothing";
    EXPECT_EQ(GetIdByImage(blank), 284);
}

}  // namespace
}  // namespace catalogue::testing
