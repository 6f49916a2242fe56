/*
 * Checks SharedImageHandle, which holds either a plain image, deleted through the set deleter if
 * mOwnsImage is true, or a counted SharedImage entry. Copying a handle never copies ownership,
 * while moving it does. Dropping the last handle of an entry sets gSharedImagesDirty. The tests
 * watch the deletions counted per image, the entry's count and that flag, often after an inner
 * scope has ended and run the destructors.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "framework/foundation/SharedImage.h"

namespace {

using Kavo::Image;
using Kavo::SharedImage;
using Kavo::SharedImageHandle;

/// Stands in for the drawing room: images are addresses of tokens, and the deleter counts deletions per image.
class SharedImageHandleTest : public testing::Test {
protected:
    // The counts, the deleter and the dirty flag outlive a single test, so each test starts by
    // resetting them.
    void SetUp() override {
        sDeletions.clear();
        Kavo::SetImageDeleter([](Image* image) { ++sDeletions[image]; });
        Kavo::gSharedImagesDirty = false;
    }
    void TearDown() override { Kavo::SetImageDeleter(nullptr); }

    // The address only serves as an identity and is never read as an image. The tokens belong to
    // the fixture, so an address stays distinct for the whole test.
    Image* MakeImage(int index) { return reinterpret_cast<Image*>(&mTokens[index]); }
    // Looks with count first, because indexing the map would add an entry for an image never
    // deleted.
    static int Deletions(Image* image) { return sDeletions.count(image) != 0 ? sDeletions[image] : 0; }

    static inline std::map<Image*, int> sDeletions;
    int mTokens[4] = {};
};

TEST_F(SharedImageHandleTest, TwoCopiesOfAnOwningHandleDeleteItOnce) {
    Image* image = MakeImage(0);
    {
        SharedImageHandle owner;
        owner.SetImage(image);
        owner.mOwnsImage = true;
        // Copies take the pointer but not the ownership. Both copies are destroyed before owner,
        // so a flag copied along would delete the image more than once.
        SharedImageHandle copy(owner);
        SharedImageHandle assigned;
        assigned = owner;
        EXPECT_FALSE(copy.mOwnsImage);
        EXPECT_FALSE(assigned.mOwnsImage);
        EXPECT_EQ(copy.GetImage(), image);
        EXPECT_EQ(assigned.GetImage(), image);
    }
    EXPECT_EQ(Deletions(image), 1);
}

TEST_F(SharedImageHandleTest, AssigningAHandleToItselfKeepsEverything) {
    Image* image = MakeImage(0);
    SharedImage entry;
    {
        SharedImageHandle owner;
        owner.SetImage(image);
        owner.mOwnsImage = true;
        SharedImageHandle& alias = owner;
        // Assignment releases what the target holds before taking over the source, so without a
        // check for the same handle this would delete the image and clear the flag.
        owner = alias;
        EXPECT_EQ(Deletions(image), 0);
        EXPECT_TRUE(owner.mOwnsImage);
        EXPECT_EQ(owner.GetImage(), image);

        SharedImageHandle sharing(&entry);
        SharedImageHandle& sharingAlias = sharing;
        sharing = sharingAlias;
        sharing = &entry;  // the same entry by pointer: taken before it is dropped
        // Had the entry been dropped first, its count would have passed through 0 and raised the
        // dirty flag.
        EXPECT_EQ(entry.mRefCount, 1);
        EXPECT_FALSE(Kavo::gSharedImagesDirty);
    }
    EXPECT_EQ(Deletions(image), 1);
}

TEST_F(SharedImageHandleTest, HandingAnOwnerTheImageItHoldsKeepsTheImageAndItsOwnership) {
    struct Case {
        const char* name;
        void (*handOver)(SharedImageHandle& owner);
    };
    // Here source and target are different handles with the same image, so comparing handle
    // addresses is not enough. Releasing the old image first would delete the very one being
    // handed over.
    const Case cases[] = {
        {"a copy assigned",
         [](SharedImageHandle& owner) {
             const SharedImageHandle copy(owner);
             owner = copy;
         }},
        {"a copy moved in", [](SharedImageHandle& owner) { owner = SharedImageHandle(owner); }},
        {"its own image set again", [](SharedImageHandle& owner) { owner.SetImage(owner.GetImage()); }},
    };
    for (const Case& c : cases) {
        // Every case uses the same token, so counts from the case before must go.
        sDeletions.clear();
        Image* image = MakeImage(0);
        {
            SharedImageHandle owner;
            owner.SetImage(image);
            owner.mOwnsImage = true;
            c.handOver(owner);
            EXPECT_EQ(Deletions(image), 0) << c.name;
            EXPECT_TRUE(owner.mOwnsImage) << c.name;
            EXPECT_EQ(owner.GetImage(), image) << c.name;
        }
        EXPECT_EQ(Deletions(image), 1) << c.name;
    }
}

TEST_F(SharedImageHandleTest, AssignmentReleasesTheOldImageAndNeverOwnsTheNew) {
    Image* first = MakeImage(0);
    Image* second = MakeImage(1);
    SharedImageHandle source;
    source.SetImage(second);
    source.mOwnsImage = true;
    {
        SharedImageHandle target;
        target.SetImage(first);
        target.mOwnsImage = true;
        // The target owned first, so that image is deleted now. Its flag then drops, leaving
        // source the only owner of second.
        target = source;
        EXPECT_EQ(Deletions(first), 1);
        EXPECT_FALSE(target.mOwnsImage);
        EXPECT_EQ(target.GetImage(), second);
    }
    // The source is still alive here, so second must not have been deleted by the target's end.
    EXPECT_EQ(Deletions(second), 0);
}

TEST_F(SharedImageHandleTest, OnlyTheLastReleaseOfAnEntryRaisesTheDirtyFlag) {
    SharedImage entry;
    EXPECT_EQ(entry.mImage, nullptr);
    EXPECT_EQ(entry.mRefCount, 0);
    EXPECT_FALSE(entry.mLoading);
    SharedImageHandle first(&entry);
    SharedImageHandle second = first;
    EXPECT_EQ(entry.mRefCount, 2);
    first.Release();
    EXPECT_EQ(entry.mRefCount, 1);
    EXPECT_FALSE(Kavo::gSharedImagesDirty);
    second.Release();
    EXPECT_EQ(entry.mRefCount, 0);
    EXPECT_TRUE(Kavo::gSharedImagesDirty);

    // Lowered again so that a flag raised by the empty or null handles below would be seen.
    Kavo::gSharedImagesDirty = false;
    SharedImageHandle empty;
    empty.Release();
    SharedImageHandle fromNull(nullptr);
    fromNull = nullptr;
    EXPECT_FALSE(Kavo::gSharedImagesDirty);
}

TEST_F(SharedImageHandleTest, TheImageComesFromThePlainPointerOrTheEntryAndTheSharedQueryOnlyFromTheEntry) {
    SharedImage entry;
    entry.mImage = MakeImage(0);
    SharedImageHandle shared(&entry);
    EXPECT_EQ(shared.GetImage(), MakeImage(0));
    EXPECT_EQ(shared.GetSharedImage(), MakeImage(0));

    SharedImageHandle plain;
    plain.SetImage(MakeImage(1));
    EXPECT_EQ(plain.GetImage(), MakeImage(1));
    EXPECT_EQ(plain.GetSharedImage(), nullptr);

    plain = &entry;  // sharing drops the plain image
    EXPECT_EQ(plain.GetImage(), MakeImage(0));
    // The entry is now held by shared and plain. The image plain had before was not owned, so it
    // was dropped without a deletion.
    EXPECT_EQ(entry.mRefCount, 2);

    SharedImageHandle empty;
    EXPECT_EQ(empty.GetImage(), nullptr);
    EXPECT_EQ(empty.GetSharedImage(), nullptr);
}

TEST_F(SharedImageHandleTest, SetImageAndReleaseKeepTheOwnsFlag) {
    SharedImageHandle handle;
    // The flag belongs to the handle and not to one image: set before any image, it still applies
    // to each one set later, even after a Release.
    handle.mOwnsImage = true;
    handle.SetImage(MakeImage(0));
    handle.Release();
    EXPECT_TRUE(handle.mOwnsImage);
    EXPECT_EQ(Deletions(MakeImage(0)), 1);
    handle.SetImage(MakeImage(1));
    handle.SetImage(MakeImage(2));  // deletes the one before
    EXPECT_EQ(Deletions(MakeImage(1)), 1);
    // Without the flag, the handle's destructor leaves the third image alone.
    handle.mOwnsImage = false;
}

TEST_F(SharedImageHandleTest, OwningHandlesMoveThroughAContainerAndDeleteEachImageOnce) {
    {
        std::vector<SharedImageHandle> handles;
        for (int i = 0; i < 4; ++i) {
            SharedImageHandle handle;
            handle.SetImage(MakeImage(i));
            handle.mOwnsImage = true;
            // When the vector grows it moves elements only if their move constructor cannot throw,
            // and copies them otherwise. Copies would not own, and the old elements would delete
            // the images while the new ones still point to them.
            handles.push_back(std::move(handle));  // growing moves the earlier ones
        }
        // Erasing the front shifts the other three down by move assignment: image 0 is deleted as
        // its handle is overwritten, and the others keep their owners.
        handles.erase(handles.begin());
        EXPECT_EQ(Deletions(MakeImage(0)), 1);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(Deletions(MakeImage(i)), 0);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Deletions(MakeImage(i)), 1);
}

TEST_F(SharedImageHandleTest, WithoutADeleterAnOwnedImageIsLeftAlone) {
    // With no deleter set, an owning handle must still be able to end its life without calling
    // one.
    Kavo::SetImageDeleter(nullptr);
    {
        SharedImageHandle handle;
        handle.SetImage(MakeImage(0));
        handle.mOwnsImage = true;
    }
    EXPECT_EQ(Deletions(MakeImage(0)), 0);
}

TEST_F(SharedImageHandleTest, CountsStayExactWhenTwoThreadsCopyAndDropHandles) {
    SharedImage entry;
    // This handle keeps the count at 1 or more during the churn, so no drop on either thread is
    // the last and the dirty flag must stay down.
    SharedImageHandle keeper(&entry);
    auto churn = [&entry] {
        for (int i = 0; i < 100000; ++i) {
            SharedImageHandle handle(&entry);
            SharedImageHandle copy = handle;
        }
    };
    std::thread loader(churn);
    // The same loop runs here alongside the other thread. A count update lost between them would
    // leave a number other than 1 after the join.
    churn();
    loader.join();
    EXPECT_EQ(entry.mRefCount, 1);
    EXPECT_FALSE(Kavo::gSharedImagesDirty);
}

}  // namespace
