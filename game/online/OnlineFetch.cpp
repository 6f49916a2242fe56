/*
 * Small helpers for fetching online content: they build a request for an address, check a
 * delivered picture, turn its pixels into a device image and widen text.
 */
#include "game/online/OnlineFetch.h"

#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/readers/JsonDocument.h"
#include "game/online/CacheStore.h"

namespace Fenk {

std::wstring WidenBytes(const char* text) {
    std::wstring wide;
    // The cast to unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes 233. A character
    // of two UTF-8 bytes therefore gives two wide ones. The text must not be null.
    for (const char* c = text; *c != '\0'; ++c) wide += wchar_t(static_cast<unsigned char>(*c));
    return wide;
}

void SendUrlRequest(Kavo::NetworkServiceManager& service, Kavo::NetworkServiceListener* listener,
                    const std::string& url, int32_t id, const char* channel) {
    Kavo::JsonDocument request;
    request.BeginObject();
    request.AddString("url", url);
    if (channel != nullptr) request.AddString("channel", channel);
    request.EndObject();
    service.Request(request, listener, id);
}

// The null test comes first, as the others read the picture. A side equal to kMaxCachedPictureSide
// still passes.
bool IsUsableServicePicture(const ::ImageLib::Image* picture) {
    return picture != nullptr && picture->GetBits() != nullptr && picture->GetWidth() > 0 && picture->GetHeight() > 0 &&
           picture->GetWidth() <= kMaxCachedPictureSide && picture->GetHeight() <= kMaxCachedPictureSide;
}

std::unique_ptr<Kavo::DeviceImage> MakePictureImage(Kavo::KavoAppBase* app, int32_t width, int32_t height,
                                                    const uint32_t* argb) {
    auto image = std::make_unique<Kavo::DeviceImage>(app);
    image->SetSkipMeshes(true);
    // `argb` must hold width * height pixels.
    image->AssignBits(argb, width, height, false);
    image->SetTransparencyFlags(true, true);
    image->MarkBitsChanged();
    image->CommitChanges();
    return image;
}

}  // namespace Fenk
