// The properties reader over any bytes, as the application hands it a file's contents.

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/readers/PropertiesParser.h"

namespace {

/// Counts what arrives; a failed parse must still say why.
class CountingSink : public Kavo::IPropertySink {
public:
    void SetString(const std::string&, const std::wstring&) override { ++values; }
    void SetBoolean(const std::string&, bool) override { ++values; }
    void SetInteger(const std::string&, int) override { ++values; }
    void SetDouble(const std::string&, double) override { ++values; }
    void InsertStringList(const std::string&, const std::vector<std::string>&) override { ++values; }
    size_t values = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::Buffer buffer;
    buffer.SetData(data, size);
    CountingSink sink;
    Kavo::PropertiesParser parser(sink);
    if (!parser.ParsePropertiesBuffer(buffer) && parser.GetErrorText().empty()) abort();
    if (sink.values > size) abort();
    return 0;
}
