// The four binders of the game-object atlas groups that catch the manager's exception, and the others, which let it
// pass. The real manager never throws it; the recording manager throws it at a chosen lookup.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "framework/resources/ResourceManager.h"
#include "generated/resources/ResourceCatalogue.h"
#include "tests/generated/resources/support/CatalogueExpectations.h"

namespace catalogue::testing {
namespace {

// Counted from zero: lookups 0 and 1 succeed and number 2 throws.
constexpr int32_t kThirdLookup = 2;

TEST(Catching, TheManagersExceptionEndsTheGroupAndKeepsTheHandlesWrittenBeforeIt) {
    // `bound` holds the two ids fetched before the exception and `untouched` the third, whose
    // lookup throws. For LoadingImages_Orrindel_1 the same name is caught at 2048 and passes at
    // 1024, because the leaf it chooses decides.
    const struct {
        const char* group;
        int32_t art;
        bool caught;  // false instead of the exception
        std::vector<int32_t> bound;
        int32_t untouched;
    } cases[] = {
        {"LoadingImages_Orrindel_1_2048", 2048, true, {137, 284}, 285},
        {"LoadingImages_Orrindel_1", 2048, true, {137, 284}, 285},  // through its catching leaf
        {"LoadingImages_Orrindel_2", 1024, true, {138, 1602}, 1603},
        {"LoadingImages_Orrindel_2_1024", 1024, true, {138, 1602}, 1603},
        {"LoadingImages_Orrindel_2_2048", 2048, true, {139, 1602}, 1603},
        {"LoadingImages_Orrindel_1", 1024, false, {136, 284}, 285},
        {"LoadingImages_Orrindel_1_1024", 1024, false, {136, 284}, 285},
        {"LoadingImages_Boss", 1024, false, {124, 2361}, 2362},
        {"LoadingFonts_Fonts", 2048, false, {1, 2}, 3},
    };
    Kavo::Image untouchedImage;
    TestFont untouchedFont;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        RecordingManager manager(c.art, kEnUs);
        manager.mThrowingLookup = kThirdLookup;
        // The catalogue's row tells which kind of handle the id has, and so which of the two marks
        // is used.
        const bool font = Row(c.untouched).kind == IdKind::Font;
        if (font) {
            // An address the manager never hands out. If it is still there afterwards, the binder
            // did not overwrite the handle, not even with null.
            FontHandle(c.untouched) = &untouchedFont;
        } else {
            ImageHandle(c.untouched) = &untouchedImage;
        }

        if (c.caught) {
            // A catching binder turns the exception into false; the handles already written stay
            // as they are.
            EXPECT_FALSE(ExtractResourcesByName(&manager, c.group));
        } else {
            EXPECT_THROW(ExtractResourcesByName(&manager, c.group), Kavo::ResourceManagerException);
        }
        // The throwing lookup is recorded too, so two successes and one failure make three.
        EXPECT_EQ(manager.mLookups.size(), 3u) << "nothing is fetched after the exception";
        ExpectBound(manager, c.bound);
        if (font) {
            EXPECT_EQ(FontHandle(c.untouched), &untouchedFont);
        } else {
            EXPECT_EQ(ImageHandle(c.untouched), &untouchedImage);
        }
    }
}

// The catching binders take the manager's own exception and no other, so running out of memory
// still reaches the caller.
TEST(Catching, AFailedAllocationPassesEvenTheCatchingBinders) {
    const struct {
        const char* group;
        int32_t art;
    } cases[] = {{"LoadingImages_Orrindel_2", 1024}, {"LoadingImages_Orrindel_1_2048", 2048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        RecordingManager manager(c.art, kEnUs);
        manager.mThrowingLookup = kThirdLookup;
        // Changes only the type of what is thrown; the place stays the third lookup, as in the
        // test above.
        manager.mThrowsAllocationFailure = true;
        EXPECT_THROW(ExtractResourcesByName(&manager, c.group), std::bad_alloc);
        EXPECT_EQ(manager.mLookups.size(), 3u);
    }
}

}  // namespace
}  // namespace catalogue::testing
