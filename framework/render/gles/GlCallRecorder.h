#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// The recording layer: while a recorder lives, the back end's GL calls go through tables that log each call with
// its arguments and then make it, so tests count the calls while the driver still draws real pixels.

namespace Kavo {

/// One argument of a logged call: every integer, enumerant and boolean widened, every float widened, or an address.
using GlValue = std::variant<int64_t, double, const void*>;

/// The arguments as a logged call holds them.
template <typename... Arguments>
std::vector<GlValue> GlArguments(Arguments... arguments) {
    std::vector<GlValue> values;
    values.reserve(sizeof...(arguments));
    [[maybe_unused]] const auto add = [&values](auto argument) {
        using Type = decltype(argument);
        if constexpr (std::is_pointer_v<Type>) {
            values.emplace_back(static_cast<const void*>(argument));
        } else if constexpr (std::is_floating_point_v<Type>) {
            values.emplace_back(static_cast<double>(argument));
        } else {
            values.emplace_back(static_cast<int64_t>(argument));
        }
    };
    (add(arguments), ...);
    return values;
}

/// One GL call as it was made: its full name ("glEnable") and its arguments.
struct GlCall {
    std::string name;
    std::vector<GlValue> arguments;

    bool operator==(const GlCall&) const = default;
    /// "glViewport(0, 0, 800, 600)": for failure messages.
    std::string ToString() const;
};

/// Logs every GL call the back end makes while it lives, on any thread. One recorder at a time.
class GlCallRecorder {
public:
    GlCallRecorder();
    ~GlCallRecorder();
    GlCallRecorder(const GlCallRecorder&) = delete;
    GlCallRecorder& operator=(const GlCallRecorder&) = delete;

    std::vector<GlCall> Calls() const;
    /// The calls of one name ("glEnable"), in order.
    std::vector<GlCall> Named(std::string_view name) const;
    size_t Count(std::string_view name) const;
    void Clear();

    /// Called by the recording tables for each call, before it is made.
    void Log(const char* name, std::vector<GlValue> arguments);

private:
    mutable std::mutex mLock;
    std::vector<GlCall> mCalls;
};

}  // namespace Kavo
