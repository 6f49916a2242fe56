// A finished reply routed to its delivery: the first byte picks the status and the content type, the rest is the
// body, which lands in the slot's document as the transfer would leave it. Every route gives a document, bytes or
// a picture as its delivery says, and an error always names its status.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "framework/graphics/files/ImageLib.h"
#include "framework/online/NetworkServiceManager.h"
#include "framework/readers/JsonReader.h"

namespace {

constexpr int kStatuses[] = {200, 201, 204, 301, 404, 500};
constexpr const char* kTypes[] = {"",           "application/json",         "text/html",
                                  "image/png",  "application/octet-stream", "text/plain; charset=utf-8",
                                  "image/jpeg", "application/jsonp"};

const Kavo::JsonDocument& Schema() {
    static const Kavo::JsonDocument schema = [] {
        static const char text[] = R"({"type":"object","properties":{"n":{"type":"integer","required":true}}})";
        Kavo::JsonDocument document;
        document.ClearInPlace().SetData(text, sizeof text - 1);
        Kavo::JsonReader().ParseBuffer(document, document, nullptr);
        return document;
    }();
    return schema;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int status = kStatuses[data[0] % std::size(kStatuses)];
    const char* type = kTypes[(data[0] >> 3) % std::size(kTypes)];
    const bool withSchema = (data[0] & 0x80) != 0;
    Kavo::JsonDocument result;
    result.ClearInPlace().WriteBytes(data + 1, size - 1);
    Kavo::Buffer body;
    std::unique_ptr<ImageLib::Image> image;
    using Kavo::ServiceDelivery;
    const ServiceDelivery delivery =
        Kavo::RouteServiceReply(status, "HTTP/1.1 X", type, withSchema ? &Schema() : nullptr, result, body, image);
    switch (delivery) {
        case ServiceDelivery::Image:
            if (!image) abort();
            break;
        case ServiceDelivery::Data:
            if (size_t(body.GetDataLen()) != size - 1) abort();
            break;
        case ServiceDelivery::Error:
            if (result.GetInt64("$.statusCode", 0) != status) abort();
            break;
        case ServiceDelivery::Result:
        case ServiceDelivery::ValidResult:
            if (result.GetRoot() == nullptr) abort();
            break;
    }
    return 0;
}
