// The handles as the real resource manager sees them: registered by the first binder, written at their own widths,
// cleared when the manager unloads, and attached only to records of their own kind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/foundation/StringUtils.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/resources/support/ResourceTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

std::wstring Manifest(const std::wstring& sections) {
    return L"<ResourceManifest version=\"2\">" + sections + L"</ResourceManifest>";
}

// Pages and images share one element, because the manager treats a page as an ordinary image. The
// switch has no default, so a compiler can warn when a new kind is added, and the return after it
// covers values outside the enum.
const wchar_t* Element(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Font:
            return L"Font";
        case ResourceKind::Page:
        case ResourceKind::Image:
            return L"Image";
        case ResourceKind::Sound:
            return L"Sound";
    }
    return L"";
}

// Must agree with Element above: a record declared with one kind and searched under another would
// not be found.
ResType ManagerKind(ResourceKind kind) {
    return kind == ResourceKind::Font ? ResType_Font : kind == ResourceKind::Sound ? ResType_Sound : ResType_Image;
}

/// Each test's manager is the first to meet a binder, as the application's is.
class Registration : public ResourceTest {
protected:
    Registration() {
        resources.mCurArtRes = 1024;
        // The flag lives as long as the process, while each test gets a new manager. Left true by
        // an earlier test, it would keep this test's manager from receiving the handles.
        ResourceGlobalsRegistered = false;
    }
};

TEST_F(Registration, TheManagerClearsEachHandleAtItsOwnWidth) {
    // Font and image handles are 8-byte pointers and sound handles are 4-byte integers, so the
    // manager cannot clear them all with one kind of write.
    EXPECT_EQ(sizeof(FONT_ONDRELVOSK16), 8u);
    EXPECT_EQ(sizeof(IMAGE_LOADBAR_DIRT), 8u);
    EXPECT_EQ(sizeof(SOUND_BUTTONCLICK), 4u);
    const std::filesystem::path picture = AppTestEnvironment::ResourceFolder() / "images/dirt.png";
    std::filesystem::create_directories(picture.parent_path());
    // The picture is made by ImageMagick's convert, which has to be on the path. Its width of 12
    // is what the bound image is recognised by below.
    ASSERT_EQ(std::system(("convert -size 12x6 xc:'#884422' '" + picture.string() + "'").c_str()), 0);
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"LoadingBar_Loading\">"
                               L"<Image id=\"IMAGE_LOADBAR_DIRT\" path=\"images/dirt.png\"/></Resources>"
                               L"<Resources id=\"LoadingBarFonts_Sounds\">"
                               L"<Sound id=\"SOUND_BUTTONCLICK\" path=\"sounds/click.caf\"/></Resources>")));
    sounds->mLoaded[0] = "sounds/other.caf";  // so that the click gets id 1, which no unbound handle holds
    ASSERT_TRUE(resources.LoadResources("LoadingBar_Loading")) << resources.GetErrorText();
    ASSERT_TRUE(resources.LoadResources("LoadingBarFonts_Sounds")) << resources.GetErrorText();

    // The value 55 shows that the binder really writes: a handle that was merely skipped would
    // keep it instead of turning into 0.
    SOUND_LOADINGBAR_FLOWER = 55;
    EXPECT_TRUE(ExtractResourcesByName(&resources, "LoadingBar_Loading"));
    EXPECT_TRUE(ExtractResourcesByName(&resources, "LoadingBarFonts_Sounds"));
    ASSERT_NE(IMAGE_LOADBAR_DIRT, nullptr);
    EXPECT_EQ(IMAGE_LOADBAR_DIRT->mWidth, 12);
    EXPECT_EQ(SOUND_BUTTONCLICK, 1);
    EXPECT_EQ(SOUND_LOADINGBAR_FLOWER, 0) << "not declared: the failed fetch gives 0";

    SOUND_LOADINGBAR_FLOWER = 55;
    // Deleting one group clears its image handle to null and leaves the sound of the other group
    // at 1.
    resources.DeleteResources("LoadingBar_Loading");
    EXPECT_EQ(IMAGE_LOADBAR_DIRT, nullptr);
    EXPECT_EQ(SOUND_BUTTONCLICK, 1);
    resources.DeleteResources("LoadingBarFonts_Sounds");
    // An unloaded sound reads -1, while a failed fetch gives 0, so the two states stay apart.
    EXPECT_EQ(SOUND_BUTTONCLICK, -1);
    // Set to 55 again before the deletes, this handle would lose its value if the 4-byte sound
    // handle were cleared with an 8-byte write.
    EXPECT_EQ(SOUND_LOADINGBAR_FLOWER, 55) << "the neighbouring handle";
}

TEST_F(Registration, ASecondManagerGetsTheHandlesOnlyWhenForced) {
    std::wstring records;
    for (int32_t id = 0; id < kResourceIdCount; ++id) {
        // Declares one record for every id, of the kind the handle table gives, so that each
        // handle has a record to attach to. The paths are placeholders, as nothing is loaded in
        // this test.
        records += std::wstring(L"<") + Element(ResourceHandleTable[static_cast<size_t>(id)].kind) + L" id=\"" +
                   StringToWString(GetNameById(id)) + L"\" path=\"r" + std::to_wstring(id) + L"\"/>";
    }
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"All\">" + records + L"</Resources>")));
    ResourceManager first(&app);
    // The first manager takes the registration. The unforced call for the second one then does
    // nothing, and only the forced call gives it all 2782 handles.
    RegisterResourceGlobals(&first, false);

    RegisterResourceGlobals(&resources, false);
    EXPECT_TRUE(resources.mGlobalPtrIndex.empty());
    RegisterResourceGlobals(&resources, true);
    EXPECT_EQ(resources.mGlobalPtrIndex.size(), 2782u);
    for (int32_t id = 0; id < kResourceIdCount; ++id) {
        const ResourceHandleEntry& handle = ResourceHandleTable[static_cast<size_t>(id)];
        const ResourceManager::BaseRes* record = resources.FindResource(ManagerKind(handle.kind), GetNameById(id));
        ASSERT_NE(record, nullptr) << id;
        // The count alone would not reveal two handles swapped between records, so each record's
        // address is compared as well.
        EXPECT_EQ(record->mGlobalPtr, handle.address) << GetNameById(id);
    }
}

TEST_F(Registration, ARecordOfAnotherKindNeverGetsTheHandle) {
    // Both ids exist in the catalogue but are declared with the other's kind: an image name as a
    // sound and a sound name as an image.
    ASSERT_TRUE(Parse(Manifest(L"<Resources id=\"G\"><Sound id=\"IMAGE_BLANK\" path=\"blank.caf\"/>"
                               L"<Image id=\"SOUND_AWOOGA\" path=\"awooga.png\"/></Resources>")));
    Image marker;
    // Recognisable values go into both handles first, so that any write by the manager shows.
    IMAGE_BLANK = &marker;
    SOUND_AWOOGA = 77;
    RegisterResourceGlobals(&resources, true);
    EXPECT_TRUE(resources.mGlobalPtrIndex.empty());
    EXPECT_EQ(resources.FindResource(ResType_Sound, "IMAGE_BLANK")->mGlobalPtr, nullptr);

    // The result of the load is not checked. What counts is that loading and deleting the group
    // leaves both handles alone, because an attached one would be cleared by the delete, and at
    // the wrong width.
    resources.LoadResources("G");
    resources.DeleteResources("G");
    EXPECT_EQ(IMAGE_BLANK, &marker);
    EXPECT_EQ(SOUND_AWOOGA, 77);
}

}  // namespace
}  // namespace Kavo::Testing
