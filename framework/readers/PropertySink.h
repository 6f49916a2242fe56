#pragma once

#include <string>
#include <vector>

namespace Kavo {

/// Where the properties reader puts what it reads: the application's property maps, or whatever a tool or test
/// keeps them in. Keys are narrow and compare exactly.
class IPropertySink {
public:
    virtual ~IPropertySink() = default;

    /// Each of these inserts the key or overwrites its value.
    virtual void SetString(const std::string& key, const std::wstring& value) = 0;
    virtual void SetBoolean(const std::string& key, bool value) = 0;
    virtual void SetInteger(const std::string& key, int value) = 0;
    virtual void SetDouble(const std::string& key, double value) = 0;
    /// Inserts the list unless the key already has one, which is kept.
    virtual void InsertStringList(const std::string& key, const std::vector<std::string>& values) = 0;
};

}  // namespace Kavo
