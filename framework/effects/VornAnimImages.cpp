/*
 * Turns the file names of an image record into shared picture handles, and those into one draw
 * record per cel. LoadImageFiles splits the list and sets mRecordFileCount, LoadImage keeps each
 * picture that LoadImageFile finds, and BuildCels reads the handles and the count to tell a grid
 * cell of one picture from a picture that is a cel by itself. The count describes only the record
 * loaded last, so BuildCels has to run for a record before the next one is loaded.
 */
#include "framework/app/KavoAppBase.h"
#include "framework/effects/VornAnim.h"
#include "framework/foundation/Log.h"
#include "framework/foundation/Paths.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/AlphaMesh.h"
#include "framework/graphics/images/MemoryImage.h"

// The image files of an animation's image records, shared through the application's image cache, and the draw
// record of every cel that batched drawing reads.

namespace Kavo {

namespace {

// Inclusive limit: a cel with 1024 triangles keeps them, one with 1025 gets none at all rather
// than a shortened list.
constexpr int32_t kMaxCelTriangles = 1024;
constexpr const char* kWhitePixel = "!whitepixel";
constexpr const char* kMirroredVariant = "MIRRORED";

}  // namespace

// An empty list gives the record a one-pixel white picture. Otherwise the names load in list
// order, and one that fails adds no handle and does not stop the rest.
void VornAnim::LoadImageFiles(VAImageData& imageData, const std::string& folder, const std::string& names) {
    if (gAppBase == nullptr) return;  // no application, no image cache: the records stay without pictures
    if (names.empty()) {
        bool created = false;
        SharedImageHandle handle = gAppBase->GetSharedImage(kWhitePixel, "", &created, true, false);
        Image* image = handle.GetImage();
        // Only the request that created the shared pixel fills it in; later records take it as it
        // is.
        if (created && image != nullptr && image->AsMemoryImage() != nullptr) {
            MemoryImage* pixel = image->AsMemoryImage();
            pixel->Reset(1, 1);
            pixel->SetTransparencyFlags(false, false);
            pixel->AccessBits()[0] = 0xFFFFFFFF;
            pixel->MarkBitsChanged();
        }
        imageData.imageHandles.push_back(std::move(handle));
        // The pixel counts as a lone file, so BuildCels takes its cels from the grid of this one
        // picture.
        mRecordFileCount = 1;
        return;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // "a,b" gives two parts. "a,,b" gives three, the empty one being turned down in LoadImageFile,
    // while "a," gives only one because the loop ends once start reaches the size.
    while (start < names.size()) {
        const size_t comma = names.find(',', start);
        if (comma == std::string::npos) {
            parts.push_back(names.substr(start));
            break;
        }
        parts.push_back(names.substr(start, comma - start));
        start = comma + 1;
    }
    // Counts the names listed, not the pictures found, and must be set before the first LoadImage
    // call, which reads it. If "a,b" loses b, the record still counts as multi-file and a is not
    // cut into a grid.
    mRecordFileCount = parts.size();
    for (const std::string& part : parts) LoadImage(imageData, folder, part, part);
}

bool VornAnim::LoadImage(VAImageData& imageData, const std::string& folder, const std::string& name,
                         const std::string& fileName) {
    SharedImageHandle handle = LoadImageFile(folder, name, fileName);
    Image* image = handle.GetImage();
    if (image == nullptr) return false;
    // Every file of a multi-file record is one whole cel; only a lone file is cut into the record's grid.
    if (mRecordFileCount == 1) {
        image->mColumns = imageData.cols;
        image->mRows = imageData.rows;
    }
    // Only the first picture that loads moves the record, and -1 in either original size turns
    // this off. With one column, an original width of 100, a scale of 1 and a picture 90 wide, tx
    // grows by (100 - 90) / 2 = 5, which keeps the picture centred.
    if (imageData.imageHandles.empty() && imageData.origWidth != -1 && imageData.origHeight != -1) {
        imageData.transform.tx +=
            (static_cast<float>(imageData.origWidth) * imageScale - static_cast<float>(image->mWidth)) /
            static_cast<float>(image->mColumns + 1);
        imageData.transform.ty +=
            (static_cast<float>(imageData.origHeight) * imageScale - static_cast<float>(image->mHeight)) /
            static_cast<float>(image->mRows + 1);
    }
    imageData.imageHandles.push_back(std::move(handle));
    return true;
}

// Tries the folders in order and returns the first picture found, so an earlier folder hides a
// file of the same name in a later one. An empty handle means failure.
SharedImageHandle VornAnim::LoadImageFile(const std::string& folder, const std::string& name,
                                          const std::string& fileName) {
    // A missing picture is logged and the animation goes on without it; the error text stays for what stops a load.
    if (fileName.empty()) {
        LogLine("VornAnim " + filePath + ": No image file name specified");
        return {};
    }
    for (const std::string& entry : imageFolders) {
        std::string path = ResolveRelativePath(entry, folder);
        // An empty path gets no separator, so the bare file name is tried as it stands.
        if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
        path += fileName;
        SharedImageHandle handle =
            gAppBase->GetSharedImage(path, mirror ? kMirroredVariant : "", &lastImageCreated, true, false);
        if (Image* image = handle.GetImage()) {
            if (MemoryImage* memory = image->AsMemoryImage()) memory->ConvertToPalette();
            return handle;
        }
    }
    LogLine("VornAnim " + filePath + ": Unable to load image: " + fileName + " (" + name + ")");
    return {};
}

void VornAnim::OnImageLoaded(VAImageData&) {}

// Appends up to cols * rows cels. A multi-file record ends early when its handles run out: a 2 by
// 2 grid with three pictures gets three cels.
void VornAnim::BuildCels(VAImageData& imageData) {
    const size_t handles = imageData.imageHandles.size();
    if (handles == 0) return;
    const bool oneFile = mRecordFileCount <= 1;
    const int32_t total = imageData.cols * imageData.rows;
    const float screenArea = static_cast<float>(gAppBase->mWidth) * static_cast<float>(gAppBase->mHeight);
    for (int32_t c = 0; c < total; ++c) {
        Image* image = nullptr;
        TRect<int32_t> rect;
        if (c == 0 || oneFile) {
            image = imageData.imageHandles[0].GetImage();
            rect = image->GetCelRect(c);
        } else if (static_cast<size_t>(c) < handles) {
            image = imageData.imageHandles[static_cast<size_t>(c)].GetImage();
            rect = image->GetCelRect(0);
        } else {
            break;
        }
        VAImageCel cel;
        float ax = 0.0f, ay = 0.0f;
        Image* texture = image;
        // A picture packed in an atlas is drawn from the atlas texture, so its cels are shifted by
        // its place there and divided by the atlas size.
        if (image->mAtlasImage != nullptr) {
            animData->usesAtlas = true;
            texture = image->mAtlasImage;
            ax = static_cast<float>(image->mAtlasLeft);
            ay = static_cast<float>(image->mAtlasTop);
        }
        const auto w = static_cast<float>(texture->mWidth);
        const auto h = static_cast<float>(texture->mHeight);
        cel.image = texture;
        // With an atlas 256 wide, a picture at 64 and a cel at x 32 that is 32 wide, texLeft is 96
        // / 256 = 0.375 and texRight is 128 / 256 = 0.5.
        cel.texLeft = (ax + static_cast<float>(rect.x)) / w;
        cel.texTop = (ay + static_cast<float>(rect.y)) / h;
        cel.texRight = (ax + static_cast<float>(rect.x + rect.width)) / w;
        cel.texBottom = (ay + static_cast<float>(rect.y + rect.height)) / h;
        cel.width = static_cast<float>(rect.width);
        cel.height = static_cast<float>(rect.height);
        // Mesh coordinates are fractions of the picture itself, without the atlas offset: the same
        // cel in a picture 64 wide has meshLeft 0.5 and meshWidth 0.5.
        if (image->mWidth > 0 && image->mHeight > 0) {
            cel.meshLeft = static_cast<float>(rect.x) / static_cast<float>(image->mWidth);
            cel.meshTop = static_cast<float>(rect.y) / static_cast<float>(image->mHeight);
            cel.meshWidth = static_cast<float>(rect.width) / static_cast<float>(image->mWidth);
            cel.meshHeight = static_cast<float>(rect.height) / static_cast<float>(image->mHeight);
        }
        // The share of the screen the cel covers at its own size selects the mesh: 80 by 60 on an
        // 800 by 600 screen gives 0.01.
        const float ratio = static_cast<float>(rect.width) * static_cast<float>(rect.height) / screenArea;
        MemoryImage* memory = image->AsMemoryImage();
        // A picture just read from its file keeps its pixels uncommitted until it is first drawn, and its meshes
        // come with the commit: committed here, its cels get their triangles at load, as atlas entries do.
        if (memory != nullptr) memory->CommitChanges();
        const AlphaMesh* mesh = memory != nullptr ? PickAlphaMesh(memory->mVisibleMeshes, ratio) : nullptr;
        if (mesh != nullptr && !image->HasImageFlag(ImageFlag::NoTriangleRepeat)) {
            const std::span<const AlphaMeshTriangle> triangles = FindCelTriangles(mesh, *image, rect);
            if (!triangles.empty() && triangles.size() <= static_cast<size_t>(kMaxCelTriangles)) {
                // The cel borrows the triangles and never copies them, so their storage has to
                // outlive the cel.
                cel.triangles = triangles.data();
                cel.triangleCount = static_cast<int32_t>(triangles.size());
            }
        }
        imageData.cels.push_back(cel);
    }
}

}  // namespace Kavo
