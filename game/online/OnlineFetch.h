#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ImageLib {
class Image;
}

namespace Kavo {
class DeviceImage;
class KavoAppBase;
class NetworkServiceListener;
class NetworkServiceManager;
}  // namespace Kavo

namespace Fenk {

// The steps the news feed and the more-games catalogue take alike to fetch their documents and pictures.

/// Removes the request of the id from those in flight and hands it over; null when none has that id.
template <typename Request>
std::unique_ptr<Request> TakeRequestRecord(std::map<int32_t, std::unique_ptr<Request>>& requests, int32_t id) {
    auto found = requests.find(id);
    if (found == requests.end()) return nullptr;
    std::unique_ptr<Request> record = std::move(found->second);
    requests.erase(found);
    return record;
}

/// Each byte of the text as one wide character (the feeds' texts are read byte for byte).
std::wstring WidenBytes(const char* text);

/// Asks the service for the address under the request id, on the channel when one is named.
void SendUrlRequest(Kavo::NetworkServiceManager& service, Kavo::NetworkServiceListener* listener,
                    const std::string& url, int32_t id, const char* channel = nullptr);

/// Whether a picture the service delivered has pixels and sides a cache file may hold.
bool IsUsableServicePicture(const ::ImageLib::Image* picture);

/// A device image of the ARGB pixels, committed and ready to draw.
std::unique_ptr<Kavo::DeviceImage> MakePictureImage(Kavo::KavoAppBase* app, int32_t width, int32_t height,
                                                    const uint32_t* argb);

}  // namespace Fenk
