/*
 * Turns request documents into HTTP transactions, runs them through the slots of their channel and
 * hands the replies to listeners. A request gets its address in Request, its transaction and body
 * in Submit and a serial in Enqueue, then waits until Pump moves it into a free slot. The driver's
 * callbacks find that slot through the transaction's user data and gather the body in the slot's
 * own document. RouteServiceReply then turns those bytes into a document, a picture or raw data,
 * and Finish frees the slot and pumps the channel again. Listeners may submit or cancel from
 * inside a call, which is what the serial and the delivering flag are for.
 */
#include "framework/online/NetworkServiceManager.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "framework/app/KavoAppBase.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/online/OnlineSettings.h"
#include "framework/readers/Base64.h"
#include "framework/readers/JsonMetaSchema.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"

namespace Kavo {

namespace {

constexpr const char* kBadFormText = "Bad form data.";
// A schema is checked at this status alone; a 201 reply is delivered as a plain Result even when
// its request names a schema.
constexpr int kHttpOk = 200;
/// A receive buffer is reserved from the reply's "Content-Length" up to the transfer's body limit.
constexpr int kMaxReserve = 16 * 1024 * 1024;

// Searching backwards from position 0 can match only at the start, so "text/html; charset=utf-8"
// passes for "text". Case counts.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsSuccess(int status) {
    return status >= 200 && status <= 299;
}

/// The body as text, up to its first zero byte.
std::string BodyText(const Buffer& bytes) {
    const auto* data = reinterpret_cast<const char*>(bytes.GetDataPtr());
    const size_t length = size_t(bytes.GetDataLen());
    if (data == nullptr) return {};
    // The length bounds the search, so a body without a zero byte is read to its end and no
    // further.
    return std::string(data, strnlen(data, length));
}

// The base64 text is decoded into the document's own storage and parsed there, so the document is
// both source and target of the parse.
void LoadMetaSchema(JsonDocument& metaSchema) {
    Buffer& storage = metaSchema.ClearInPlace();
    Base64().DecodeToBuffer(storage, kDraft03MetaSchemaBase64, std::strlen(kDraft03MetaSchemaBase64));
    JsonReader().ParseBuffer(metaSchema, metaSchema, nullptr);
}

/// Form names and values go between fixed boundaries unescaped: one holding a line break or the boundary would
/// forge a part.
bool IsSafeFormText(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos &&
           text.find(NetworkServiceManager::kFormBoundary) == std::string::npos;
}

}  // namespace

// One pass without parsing: the root counts one, an array's first element counts at its first
// character, later elements at their comma, and object members at their colon. In
// {"a":[1,2],"b":3} that is the root, a's colon, the 1, the comma before 2 and b's colon, giving
// 5; the comma between a and b adds nothing because the open container is an object.
size_t CountJsonValues(const char* begin, const char* end) {
    constexpr int kTrackedDepth = 64;
    uint64_t arrays = 0;  // bit d: the container open at depth d + 1 is an array
    int depth = 0;
    bool rootSeen = false;
    bool firstElement = false;  // just after '[': the next token is an element unless it closes the array
    size_t count = 0;
    // Below the tracked depth this answers false, so commas there add nothing and colons add one;
    // this is why the count is exact only up to 64 levels.
    auto inArray = [&] { return depth > 0 && depth <= kTrackedDepth && ((arrays >> (depth - 1)) & 1u) != 0; };
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (!rootSeen) {
            rootSeen = true;
            ++count;
        }
        // This runs before the switch so that in [[1]] the inner bracket first counts as an
        // element of the outer array and then raises the flag again for its own first element. An
        // empty array adds nothing.
        if (firstElement) {
            firstElement = false;
            if (c != ']') ++count;
        }
        switch (c) {
            case '"':
                // Strings are skipped whole, as a comma, colon or bracket inside one is no
                // structure. The byte after a backslash is passed over too, so an escaped quote
                // does not end the string.
                for (++p; p < end && *p != '"'; ++p) {
                    if (*p == '\\') ++p;
                }
                break;
            case '[':
            case '{':
                ++depth;
                if (depth <= kTrackedDepth) {
                    const uint64_t bit = uint64_t(1) << (depth - 1);
                    // An object has to clear its bit, since an earlier array at the same depth may
                    // have left it set.
                    arrays = c == '[' ? arrays | bit : arrays & ~bit;
                }
                firstElement = c == '[';
                break;
            case ']':
            case '}':
                // A closing bracket without a partner leaves the depth at 0 instead of taking it
                // below.
                if (depth > 0) --depth;
                break;
            case ',':
                if (inArray()) ++count;
                break;
            case ':':
                if (!inArray()) ++count;
                break;
            default:
                break;
        }
    }
    // The densest well-formed text just meets this limit: [1,2,3] has 7 bytes and 4 values, and 7
    // / 2 + 1 is 4. A malformed [,,,, counts 6 in its 5 bytes and is cut to 3.
    return std::min(count, size_t(end - begin) / 2 + 1);
}

// The order of the tests decides: first the status, then a picture type, then JSON, then text, and
// what is left goes out as bytes. The body lies in the storage of the result, so whatever is still
// needed from it must be taken out before the result is cleared.
ServiceDelivery RouteServiceReply(int status, const std::string& statusLine, const std::string& contentType,
                                  const JsonDocument* schema, JsonDocument& result, Buffer& body,
                                  std::unique_ptr<::ImageLib::Image>& image) {
    const bool isText = StartsWith(contentType, "text");
    if (!IsSuccess(status)) {
        // Copied before the Clear below, which gives up the storage the text is read from.
        std::string text = isText ? BodyText(result) : std::string();
        result.Clear();
        result.BeginObject();
        result.AddString("error", statusLine);
        result.AddInt64("statusCode", status);
        result.AddString("statusLine", statusLine);
        if (isText) result.AddString("response", text);
        result.EndObject();
        return ServiceDelivery::Error;
    }
    if (StartsWith(contentType, "image")) {
        Buffer& bytes = result;
        bytes.SeekFront();
        image = ::ImageLib::GetImageFromBuffer(bytes);
        // A picture that cannot be decoded still had a 2xx status, so it arrives through
        // OnServiceResult and not OnServiceError; the listener tells it by the "error" member.
        if (image) return ServiceDelivery::Image;
        result.Clear();
        result.BeginObject();
        result.AddString("error", "Could not decode image.");
        result.AddString("contentType", contentType);
        result.EndObject();
        return ServiceDelivery::Result;
    }
    JsonReader reader;
    const auto* begin = reinterpret_cast<char*>(result.GetDataPtr());
    const size_t length = size_t(result.GetDataLen());
    const bool declared = StartsWith(contentType, "application/json");
    // JSON sent under another type, such as text/plain, is still tried when its body opens like a
    // container.
    const bool looksLikeJson = declared || (begin != nullptr && reader.StartsWithContainer(begin, begin + length));
    bool parsed = false;
    if (looksLikeJson && begin != nullptr) {
        // The node array is made once at its final size: grown by doubling, it would for a moment hold both its
        // old and its new room beside the body. The room asked for never passes the body's own size, so a text
        // that promises many values and then fails to parse cannot make the reply cost more than twice its bytes;
        // a text denser than that grows its array as it parses.
        result.ReserveNodes(std::min(CountJsonValues(begin, begin + length), length / sizeof(JsonNode)));
        // No copy is kept: the reader decodes strings over their source, so a body that fails to parse reaches
        // OnServiceData as the reader left it.
        if (declared) {
            JsonDocument errors;
            errors.BeginObject();
            parsed = reader.ParseBuffer(result, result, &errors);
        } else {
            parsed = reader.ParseBuffer(result, result, nullptr);
        }
    }
    if (parsed) {
        // With a schema and status 200, a document that fails validation is replaced by the list
        // of errors and delivered as a Result. A listener that named a schema can therefore take
        // the document as matching only in OnServiceValidResult.
        if (schema != nullptr && status == kHttpOk) {
            JsonDocument errors;
            errors.BeginObject();
            if (result.Validate(schema, &errors)) return ServiceDelivery::ValidResult;
            errors.EndObject();
            result = errors;
        }
        return ServiceDelivery::Result;
    }
    // Text that is no JSON is wrapped in an object so that the listener still gets a document. A
    // body declared as application/json that fails to parse is not text by this test and goes on
    // as bytes.
    if (isText) {
        std::string text = BodyText(result);
        result.Clear();
        result.BeginObject();
        result.AddInt64("statusCode", status);
        result.AddString("statusLine", statusLine);
        result.AddString("response", text);
        result.EndObject();
        return ServiceDelivery::Result;
    }
    // The bytes move to the body whole; the result document is left empty.
    static_cast<Buffer&>(body) = std::move(static_cast<Buffer&>(result));
    result.Clear();
    return ServiceDelivery::Data;
}

NetworkServiceManager::NetworkServiceManager() = default;

NetworkServiceManager::~NetworkServiceManager() {
    // Running transactions hold this object as their listener and a slot's address as user data,
    // so they are released before the slots are destroyed.
    CancelAll();
}

NetworkServiceManager* NetworkServiceManager::Instance() {
    // The static is only a pointer, so the manager is not destroyed along with the static objects
    // at program exit.
    static NetworkServiceManager* const manager = new NetworkServiceManager();
    return manager;
}

// Ownership passes only in the last step: on false the caller still owns the schema. The
// meta-schema is loaded at the first registration and kept for later ones.
bool NetworkServiceManager::RegisterSchema(const std::string& name, JsonDocument* schema, JsonDocument* errors) {
    if (schema == nullptr) return false;
    if (mMetaSchema.IsEmpty()) LoadMetaSchema(mMetaSchema);
    if (!schema->Validate(&mMetaSchema, errors)) return false;
    // Requests keep a plain pointer to the schema they were submitted with, and registering the
    // name again deletes that schema, so a name is replaced only while none of its requests is
    // pending.
    mSchemas[name].reset(schema);
    return true;
}

// Opens the errors object at the start and closes it at the common exit, so RegisterSchema only
// adds to it. An empty name returns before that and leaves the errors untouched.
bool NetworkServiceManager::RegisterSchemaText(const std::string& name, const std::string& text, JsonDocument* errors) {
    if (name.empty()) return false;
    if (errors != nullptr) errors->BeginObject();
    auto document = std::make_unique<JsonDocument>();
    // The text is put into the document's own storage because the reader decodes strings over
    // their source, and the caller's text is constant.
    document->ClearInPlace().SetData(text.data(), text.size());
    bool registered = false;
    if (JsonReader().ParseBuffer(*document, *document, errors)) {
        registered = RegisterSchema(name, document.get(), errors);
    }
    if (errors != nullptr) errors->EndObject();
    // The manager owns the document now; without the release it would be deleted twice. After a
    // refusal the local pointer deletes it.
    if (registered) document.release();
    return registered;
}

void NetworkServiceManager::Request(const JsonDocument& request, NetworkServiceListener* listener, int32_t id) {
    const char* base = request.GetString("$.url", nullptr);
    if (base == nullptr) return;
    std::string url = base;
    if (const char* path = request.GetString("$.path", nullptr)) {
        std::string_view rest = path;
        // Base and path are joined by a single slash: "a/" with "/b", "a" with "b" and "a" with
        // "/b" all give "a/b". An empty path still adds a slash to a base that lacks one, while a
        // missing path leaves the base as it is.
        if (!url.empty() && url.back() == '/') {
            if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        } else if (rest.empty() || rest.front() != '/') {
            url += '/';
        }
        url += rest;
    }
    if (const JsonNode* params = request.GetObject("$.params")) {
        std::string query;
        JsonToQueryString(*params, query);
        url += query;
    }
    Submit(request, url, listener, id);
}

// Checks come before creation: without a driver the request is dropped with no listener call, and
// a form is built before there is a transaction, so a refusal has nothing to release. That refusal
// reaches the listener before Request returns.
void NetworkServiceManager::Submit(const JsonDocument& document, const std::string& url,
                                   NetworkServiceListener* listener, int32_t id) {
    IHttpDriver* driver = gAppBase != nullptr ? gAppBase->mHttpDriver : nullptr;
    if (driver == nullptr) {
        LogOnce("service-no-driver", "No HTTP driver: service requests are dropped.");
        return;
    }
    const JsonNode* postData = document.GetObject("$.postData");
    // A JSON body wins when both are given. Either kind makes POST the default method, which
    // "$.method" overrides.
    const JsonNode* formData = postData == nullptr ? document.GetObject("$.formData") : nullptr;
    const char* method = document.GetString("$.method", postData != nullptr || formData != nullptr ? "POST" : "GET");

    ServiceRequest request;
    request.id = id;
    request.listener = listener;
    if (const char* trace = document.GetString("$.trace", nullptr)) request.trace = trace;
    if (formData != nullptr && !BuildFormBody(*formData, request)) {
        JsonDocument refusal;
        refusal.BeginObject();
        refusal.AddString("error", kBadFormText);
        refusal.EndObject();
        mDeliveredStatus = 0;
        if (listener != nullptr) listener->OnServiceError(&refusal, id);
        return;
    }
    request.transaction = driver->CreateTransaction(method, url);
    request.transaction->SetTimeout(int(document.GetInt64("$.timeout", kDefaultTimeout)));
    request.transaction->SetSlackCerts(document.GetBool("$.slackCerts", false));
    const char* user = document.GetString("$.basicAuth.username", nullptr);
    const char* password = document.GetString("$.basicAuth.password", nullptr);
    if (user != nullptr && password != nullptr) {
        request.transaction->SetBasicAuth(user, password);
        // Makes Trace withhold the reply. A user name without a password, or the reverse, sets
        // neither this nor the authentication.
        request.withCredentials = true;
    }
    if (postData != nullptr) {
        // The buffer lives on the heap, so the address given to the transaction stays the same
        // while the request moves from the queue into a slot.
        request.body = std::make_unique<Buffer>();
        JsonWriter().Write(*request.body, *postData);
        request.transaction->SetHeader("Content-Type", "application/json");
        request.transaction->SetBody(request.body->GetDataPtr(), request.body->GetDataLen());
    } else if (formData != nullptr) {
        request.transaction->SetHeader("Content-Type", std::string("multipart/form-data; boundary=") + kFormBoundary);
        request.transaction->SetHeader("Content-Length", std::to_string(request.body->GetDataLen()));
        request.transaction->SetBody(request.body->GetDataPtr(), request.body->GetDataLen());
    }
    if (const char* schema = document.GetString("$.schema", nullptr)) {
        auto found = mSchemas.find(schema);
        // An unknown name leaves the schema null, and the reply is then delivered without
        // validation.
        if (found != mSchemas.end()) request.schema = found->second.get();
    }
    const char* channel = document.GetString("$.channel", "");
    Enqueue(FindChannel(channel), std::move(request));
}

// A single member a with value 1 becomes the line --_{{}}_, the disposition header, an empty line,
// the 1 and the closing --_{{}}_--. Members with an empty value are left out, and if none remains
// the body is the closing line alone. On false the request has no body.
bool NetworkServiceManager::BuildFormBody(const JsonNode& form, ServiceRequest& request) {
    const std::string delimiter = std::string("--") + kFormBoundary;
    std::string text;
    for (const JsonNode* member = form.FirstChild(); member != form.End(); member = member->Next()) {
        const std::string value = member->ToString();
        if (value.empty()) continue;
        const std::string name = member->GetName() != nullptr ? member->GetName() : "";
        if (!IsSafeFormText(name) || !IsSafeFormText(value)) return false;
        text += delimiter + "\r\n";
        text += "Content-Disposition: form-data; name=\"" + name + "\"\r\n";
        text += "\r\n";
        text += value + "\r\n";
    }
    text += delimiter + "--\r\n";
    request.body = std::make_unique<Buffer>();
    request.body->SetData(text.data(), text.size());
    return true;
}

void NetworkServiceManager::SetChannelSlots(const std::string& channel, size_t count) {
    ServiceChannel& found = FindChannel(channel);
    while (found.slots.size() < count) found.slots.push_back(std::make_unique<ServiceSlot>());
    // Shrinking destroys slots from the end, and a running transaction would keep the address of
    // one that is gone. Growing is harmless to addresses, since the vector holds pointers to the
    // slots. After a count of 0 the next request makes one slot again.
    if (found.slots.size() > count) found.slots.resize(count);
}

NetworkServiceManager::ServiceChannel& NetworkServiceManager::FindChannel(const std::string& name) {
    if (name.empty()) return mDefaultChannel;
    // A channel comes into being when first named. Map entries do not move as others are added, so
    // slots can keep a pointer to theirs.
    return mChannels[name];
}

void NetworkServiceManager::Enqueue(ServiceChannel& channel, ServiceRequest request) {
    if (channel.slots.empty()) channel.slots.push_back(std::make_unique<ServiceSlot>());
    // Serials start at 1, so the 0 of a slot that has held no request matches none of them.
    request.serial = ++mLastSerial;
    channel.queue.push_back(std::move(request));
    Pump(channel);
}

// Fills the free slots from the front of the queue. It has to be called whenever a request is
// added or a slot falls free, since nothing else starts a waiting request.
void NetworkServiceManager::Pump(ServiceChannel& channel) {
    for (auto& slot : channel.slots) {
        if (channel.queue.empty()) return;
        // A slot whose result is being delivered stays taken until the delivery has returned.
        if (slot->request.transaction != nullptr || slot->delivering) continue;
        slot->channel = &channel;
        // Drops the previous reply and its receive pointer, so that the first callback of the new
        // transaction opens the storage afresh.
        slot->result.Clear();
        slot->receive = nullptr;
        slot->request = std::move(channel.queue.front());
        channel.queue.pop_front();
        IHttpTransaction* transaction = slot->request.transaction;
        // Listener and user data are set before the start, because callbacks find their slot only
        // through them.
        transaction->SetListener(this);
        transaction->SetUserData(reinterpret_cast<uintptr_t>(slot.get()));
        transaction->Start();
    }
}

// The transaction is released before the body it was given is freed. A null transaction marks the
// slot as free, and ending a request twice does nothing more. Serial and listener stay as they
// were.
void NetworkServiceManager::End(ServiceRequest& request) {
    if (request.transaction != nullptr) request.transaction->Release();
    request.transaction = nullptr;
    request.body.reset();
}

// The queue is emptied as well, so there is nothing left to pump afterwards. A slot in the middle
// of a delivery stays taken until Finish.
void NetworkServiceManager::CancelChannel(ServiceChannel& channel) {
    for (ServiceRequest& request : channel.queue) End(request);
    channel.queue.clear();
    for (auto& slot : channel.slots) End(slot->request);
}

void NetworkServiceManager::CancelAll() {
    CancelChannel(mDefaultChannel);
    for (auto& [name, channel] : mChannels) CancelChannel(channel);
}

// Requests of other listeners keep their place and go on running. All channels are swept before
// the first pump, so starting a waiting request cannot interfere with the sweep.
void NetworkServiceManager::CancelListener(const NetworkServiceListener* listener) {
    auto cancel = [listener](ServiceChannel& channel) {
        for (auto it = channel.queue.begin(); it != channel.queue.end();) {
            if (it->listener != listener) {
                ++it;
                continue;
            }
            End(*it);
            it = channel.queue.erase(it);
        }
        for (auto& slot : channel.slots) {
            if (slot->request.listener != listener) continue;
            End(slot->request);
            slot->request.listener = nullptr;  // a delivery under way has no one left to tell
        }
    };
    cancel(mDefaultChannel);
    for (auto& [name, channel] : mChannels) cancel(channel);
    // An ended transaction brings no Finish, so the freed slots are filled from here; otherwise
    // waiting requests of other listeners could stay in the queue.
    Pump(mDefaultChannel);
    for (auto& [name, channel] : mChannels) Pump(channel);
}

// Valid only for transactions started by Pump, which stores the slot's address as user data.
NetworkServiceManager::ServiceSlot& NetworkServiceManager::SlotOf(IHttpTransaction* transaction) {
    return *reinterpret_cast<ServiceSlot*>(transaction->GetUserData());
}

// The receive pointer leads into the slot's own result, so the bytes arrive where they will be
// parsed. Room is reserved only for a declared length from 1 to 16777216; a 20 MiB reply, or one
// of unknown length, grows its buffer as the data comes.
void NetworkServiceManager::BeginReceiving(ServiceSlot& slot, IHttpTransaction* transaction) {
    slot.receive = &slot.result.ClearInPlace();
    const int length = transaction != nullptr ? transaction->GetContentLength() : -1;
    if (length > 0 && length <= kMaxReserve) slot.receive->Reserve(size_t(length));
}

void NetworkServiceManager::OnHttpStarted(IHttpTransaction* transaction) {
    BeginReceiving(SlotOf(transaction), transaction);
}

void NetworkServiceManager::OnHttpData(IHttpTransaction* transaction, const uint8_t* bytes, int32_t length) {
    ServiceSlot& slot = SlotOf(transaction);
    // Covers data that arrives without a start callback before it.
    if (slot.receive == nullptr) BeginReceiving(slot, transaction);
    slot.receive->WriteBytes(bytes, size_t(length));
}

void NetworkServiceManager::OnHttpError(IHttpTransaction* transaction) {
    ServiceSlot& slot = SlotOf(transaction);
    const uint64_t serial = slot.request.serial;
    // What had arrived of the body is dropped; the listener gets only the driver's error text,
    // without a status code.
    slot.result.Clear();
    slot.result.BeginObject();
    slot.result.AddString("error", transaction->GetErrorText());
    slot.result.EndObject();
    NetworkServiceListener* listener = slot.request.listener;
    const int32_t id = slot.request.id;
    mDeliveredStatus = 0;
    // While this is set, a Pump caused by the listener, through a new request or a cancel, passes
    // this slot by. Otherwise it could clear the document the listener is still reading.
    slot.delivering = true;
    if (listener != nullptr) listener->OnServiceError(&slot.result, id);
    Finish(slot, serial);
}

// Status, headers, listener and id are all read before the listener is called, because that call
// may cancel the request and release its transaction.
void NetworkServiceManager::OnHttpComplete(IHttpTransaction* transaction) {
    ServiceSlot& slot = SlotOf(transaction);
    const uint64_t serial = slot.request.serial;
    // A reply without a body may have opened no storage yet; there is nothing to reserve for,
    // hence the null transaction.
    if (slot.receive == nullptr) BeginReceiving(slot, nullptr);
    const int status = transaction->GetStatusCode();
    const std::string statusLine = transaction->GetStatusLine();
    const std::string contentType = transaction->GetResponseHeader("Content-Type");
    Buffer body;
    std::unique_ptr<::ImageLib::Image> image;
    const ServiceDelivery delivery =
        RouteServiceReply(status, statusLine, contentType, slot.request.schema, slot.result, body, image);
    NetworkServiceListener* listener = slot.request.listener;
    const int32_t id = slot.request.id;
    mDeliveredStatus = status;
    slot.delivering = true;
    // Pictures and raw data leave no document to trace. Tracing comes before the listener, which
    // may alter the document.
    if (delivery == ServiceDelivery::Result || delivery == ServiceDelivery::ValidResult ||
        delivery == ServiceDelivery::Error) {
        Trace(slot.request, slot.result);
    }
    // With no listener the reply is still routed and traced, then dropped, and the image pointer
    // deletes a decoded picture.
    if (listener != nullptr) {
        switch (delivery) {
            case ServiceDelivery::Image: {
                ::ImageLib::Image* picture = image.release();
                listener->OnServiceImage(&picture, id);
                // Null once the listener has kept the picture, and deleting null does nothing.
                delete picture;
                break;
            }
            case ServiceDelivery::Data:
                listener->OnServiceData(&body, id);
                break;
            case ServiceDelivery::ValidResult:
                listener->OnServiceValidResult(&slot.result, id);
                break;
            case ServiceDelivery::Result:
                listener->OnServiceResult(&slot.result, id);
                break;
            case ServiceDelivery::Error:
                listener->OnServiceError(&slot.result, id);
                break;
        }
    }
    Finish(slot, serial);
}

void NetworkServiceManager::Finish(ServiceSlot& slot, uint64_t serial) {
    mDeliveredStatus = 0;
    // Cleared before the pump below, which would otherwise pass over this very slot.
    slot.delivering = false;
    // A listener may have cancelled everything, and the slot may even hold a newer request by now.
    if (slot.request.serial == serial) End(slot.request);
    if (slot.channel != nullptr) Pump(*slot.channel);
}

// Prints only replies whose request gave a trace label and that have a root value.
void NetworkServiceManager::Trace(const ServiceRequest& request, const JsonDocument& document) {
    if (request.trace.empty() || document.GetRoot() == nullptr) return;
    if (request.withCredentials) {
        LogOnce("service-trace-credentials", "Replies to requests that carry credentials are not traced.");
        return;
    }
    std::cerr << request.trace << ":\n";
    JsonWriter(true).WriteValue(std::cerr, *document.GetRoot());
}

}  // namespace Kavo
