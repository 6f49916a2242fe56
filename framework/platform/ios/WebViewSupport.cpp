#include "framework/platform/ios/WebViewSupport.h"

#include "framework/app/HttpDriver.h"
#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/online/CoreFoundationHttpDriver.h"
#include "framework/online/OnlineSettings.h"

namespace Kavo {

bool DecodeWebPicture(const std::string& bytes, host::Picture* picture) {
    Buffer buffer;
    buffer.SetData(bytes.data(), bytes.size());
    buffer.SeekFront();
    std::unique_ptr<::ImageLib::Image> image = ::ImageLib::GetImageFromBuffer(buffer);
    if (!image || image->GetBits() == nullptr) return false;
    picture->width = image->GetWidth();
    picture->height = image->GetHeight();
    const size_t count = size_t(picture->width) * size_t(picture->height);
    picture->pixels.resize(count * 4);
    const uint32_t* bits = image->GetBits();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t argb = bits[i];
        const uint32_t a = argb >> 24;
        uint8_t* out = picture->pixels.data() + i * 4;
        out[0] = uint8_t(((argb & 0xFF) * a + 127) / 255);
        out[1] = uint8_t((((argb >> 8) & 0xFF) * a + 127) / 255);
        out[2] = uint8_t((((argb >> 16) & 0xFF) * a + 127) / 255);
        out[3] = uint8_t(a);
    }
    return true;
}

void ConnectWebView(host::WebView& view) {
    host::WebTransport transport;
    auto* driver = gAppBase != nullptr ? dynamic_cast<CoreFoundationHttpDriver*>(gAppBase->mHttpDriver) : nullptr;
    transport.client = driver != nullptr ? driver->Client() : nullptr;
    transport.caFile = GetOnlineSetting(OnlineSetting::CaFile);
    // Pages never relax the certificate checks.
    transport.slackCerts = false;
    transport.networkStatus = [] {
        IHttpDriver* http = gAppBase != nullptr ? gAppBase->mHttpDriver : nullptr;
        return http != nullptr ? http->GetNetworkStatus() : int(NetworkStatus::NetworkStatusUnknown);
    };
    view.SetTransport(std::move(transport));
    view.SetPictureDecoder(DecodeWebPicture);
}

}  // namespace Kavo
