#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/HttpDriver.h"
#include "framework/foundation/Buffer.h"
#include "framework/readers/JsonDocument.h"

namespace ImageLib {
class Image;
}

namespace Kavo {

/// What a service request hands back, with the caller's request id. The documents and buffers belong to the
/// manager and live only during the call; `NetworkServiceManager::GetDeliveredStatus` answers the reply's HTTP
/// status meanwhile (0 for a transport failure).
class NetworkServiceListener {
public:
    /// A status-200 document that matched the request's schema.
    virtual void OnServiceValidResult(JsonDocument* document, int32_t id) { OnServiceResult(document, id); }
    /// Any other 2xx document.
    virtual void OnServiceResult(JsonDocument* document, int32_t id) = 0;
    /// A decoded picture; set the pointer to null to keep it, else the manager deletes it after the call.
    virtual void OnServiceImage(::ImageLib::Image** image, int32_t id) = 0;
    /// A 2xx body that gave neither picture nor document, as received.
    virtual void OnServiceData(Buffer* body, int32_t id) = 0;
    /// A failed request: {"error": text}, and for a reply outside 200-299 also "statusCode", "statusLine" and, for
    /// a text body, "response".
    virtual void OnServiceError(JsonDocument* document, int32_t id) = 0;

protected:
    ~NetworkServiceListener() = default;
};

/// How a finished reply is handed on; `RouteServiceReply` decides.
enum class ServiceDelivery : int {
    Image = 0,
    Data = 1,
    ValidResult = 2,
    Result = 3,
    Error = 4,
};

/// The number of values (the nodes a parse makes) of a JSON text: exact for a well-formed one nested at most 64
/// deep, and never more than one for every two bytes (plus one) whatever the text, so that a reply cannot make its
/// receiver reserve more than a parse of it could fill.
size_t CountJsonValues(const char* begin, const char* end);

/// Decides a finished reply's delivery. `result` holds the body in its storage (in place, as received) and
/// becomes the document to deliver; `body` receives the bytes for a `Data` delivery; `image` a decoded picture.
ServiceDelivery RouteServiceReply(int status, const std::string& statusLine, const std::string& contentType,
                                  const JsonDocument* schema, JsonDocument& result, Buffer& body,
                                  std::unique_ptr<::ImageLib::Image>& image);

/// Runs requests described as JSON documents over the application's HTTP driver: each named channel keeps its
/// requests in order and runs at most as many at once as it has slots (1 unless set). Replies are parsed in place
/// in the slot's own document, so no body is copied on the way in. Main thread only.
///
/// The request document: "$.url" (else nothing happens), "$.path", "$.params" (a query), "$.postData" (a JSON
/// body) or "$.formData" (a form body), "$.method", "$.channel", "$.schema" (a registered name), "$.timeout"
/// (30 s), "$.trace", "$.slackCerts", "$.basicAuth.username" and "$.basicAuth.password".
class NetworkServiceManager final : public IHttpListener {
public:
    static constexpr const char* kFormBoundary = "_{{}}_";
    static constexpr int kDefaultTimeout = 30;

    NetworkServiceManager();
    ~NetworkServiceManager() override;
    NetworkServiceManager(const NetworkServiceManager&) = delete;
    NetworkServiceManager& operator=(const NetworkServiceManager&) = delete;

    /// The process-wide manager, made at the first call.
    static NetworkServiceManager* Instance();

    /// Registers a draft-03 schema under a name once it passes the meta-schema; on true the manager owns it.
    bool RegisterSchema(const std::string& name, JsonDocument* schema, JsonDocument* errors);
    bool RegisterSchemaText(const std::string& name, const std::string& text, JsonDocument* errors);
    void Request(const JsonDocument& request, NetworkServiceListener* listener, int32_t id);
    /// Resize while the channel is idle.
    void SetChannelSlots(const std::string& channel, size_t count);
    /// Ends every queued and running request without any listener call.
    void CancelAll();
    /// Ends the requests of one listener, without a call: a listener of the process-wide manager that goes away
    /// first calls it.
    void CancelListener(const NetworkServiceListener* listener);
    /// The HTTP status of the reply being delivered; 0 for a transport failure or outside a delivery.
    int GetDeliveredStatus() const { return mDeliveredStatus; }

    void OnHttpStarted(IHttpTransaction* transaction) override;
    void OnHttpData(IHttpTransaction* transaction, const uint8_t* bytes, int32_t length) override;
    void OnHttpComplete(IHttpTransaction* transaction) override;
    void OnHttpError(IHttpTransaction* transaction) override;

private:
    struct ServiceChannel;
    struct ServiceRequest {
        IHttpTransaction* transaction = nullptr;
        std::unique_ptr<Buffer> body;
        int32_t id = 0;
        NetworkServiceListener* listener = nullptr;
        const JsonDocument* schema = nullptr;
        std::string trace;
        bool withCredentials = false;
        uint64_t serial = 0;  // tells a slot's request from a later one
    };
    struct ServiceSlot {
        ServiceChannel* channel = nullptr;
        ServiceRequest request;
        JsonDocument result;
        Buffer* receive = nullptr;
        bool delivering = false;
    };
    struct ServiceChannel {
        std::deque<ServiceRequest> queue;
        std::vector<std::unique_ptr<ServiceSlot>> slots;
    };

    ServiceChannel& FindChannel(const std::string& name);
    void Submit(const JsonDocument& request, const std::string& url, NetworkServiceListener* listener, int32_t id);
    bool BuildFormBody(const JsonNode& form, ServiceRequest& request);
    void Enqueue(ServiceChannel& channel, ServiceRequest request);
    void Pump(ServiceChannel& channel);
    static void End(ServiceRequest& request);
    void CancelChannel(ServiceChannel& channel);
    void BeginReceiving(ServiceSlot& slot, IHttpTransaction* transaction);
    /// Ends the slot's request after a delivery, unless a listener ended it already, then pumps its channel.
    void Finish(ServiceSlot& slot, uint64_t serial);
    void Trace(const ServiceRequest& request, const JsonDocument& document);
    static ServiceSlot& SlotOf(IHttpTransaction* transaction);

    std::map<std::string, std::unique_ptr<JsonDocument>> mSchemas;
    JsonDocument mMetaSchema;
    ServiceChannel mDefaultChannel;
    std::map<std::string, ServiceChannel> mChannels;
    uint64_t mLastSerial = 0;
    int mDeliveredStatus = 0;
};

}  // namespace Kavo
