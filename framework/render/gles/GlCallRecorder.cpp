/*
 * Puts logging wrappers between the back end and the GL functions. Two constant tables hold one
 * wrapper per entry point; constructing a recorder publishes it in gRecorder and routes the calls
 * to those tables, where a wrapper logs its call and then makes it through the loaded table.
 * Destroying the recorder routes the calls back. The log is guarded by mLock, but gRecorder is a
 * plain pointer, so recorders must come and go while no other thread makes GL calls.
 */
#include "framework/render/gles/GlCallRecorder.h"

#include "framework/render/gles/GlesEntryPoints.h"

#include <cassert>
#include <cstdio>

namespace Kavo {

namespace {

GlCallRecorder* gRecorder = nullptr;

/// Logs a call and makes it through the table EGL filled.
template <typename Result, typename... Arguments>
Result Forward(Result (*loaded)(Arguments...), const char* name, std::type_identity_t<Arguments>... arguments) {
    // Result and Arguments are deduced from the function pointer alone; type_identity_t keeps the
    // passed values out of the deduction.
    gRecorder->Log(name, GlArguments(arguments...));
    return loaded(arguments...);
}

// A generic lambda without captures turns into a function pointer of the entry's exact type.
#define KAVO_GLES_RECORD(name, type)                                                                                   \
    table.name = [](auto... arguments) { return Forward(loaded.name, "gl" #name, arguments...); };

Gles2Functions MakeRecording2() {
    Gles2Functions table;
    // Static, so that the lambdas can name it without a capture. It refers to the loaded table
    // instead of copying it, so each call reads the entry afresh and a Load made after this table
    // was built still counts.
    static const Gles2Functions& loaded = GlesEntryPoints::Loaded2();
    KAVO_GLES_SHARED_ENTRY_POINTS(KAVO_GLES_RECORD)
    KAVO_GLES2_ENTRY_POINTS(KAVO_GLES_RECORD)
    return table;
}

Gles1Functions MakeRecording1() {
    Gles1Functions table;
    static const Gles1Functions& loaded = GlesEntryPoints::Loaded1();
    KAVO_GLES_SHARED_ENTRY_POINTS(KAVO_GLES_RECORD)
    KAVO_GLES1_ENTRY_POINTS(KAVO_GLES_RECORD)
    return table;
}

#undef KAVO_GLES_RECORD

const Gles2Functions gRecording2 = MakeRecording2();
const Gles1Functions gRecording1 = MakeRecording1();

std::string ValueText(const GlValue& value) {
    char text[32];
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(*integer));
    } else if (const auto* real = std::get_if<double>(&value)) {
        std::snprintf(text, sizeof text, "%g", *real);
    } else {
        std::snprintf(text, sizeof text, "%p", std::get<const void*>(value));
    }
    return text;
}

}  // namespace

std::string GlCall::ToString() const {
    std::string text = name + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ", ";
        text += ValueText(arguments[i]);
    }
    return text + ")";
}

GlCallRecorder::GlCallRecorder() {
    assert(gRecorder == nullptr && "one recorder at a time");
    // Set before routing, because the wrappers use gRecorder without a null test; the destructor
    // undoes the two steps in reverse.
    gRecorder = this;
    GlesEntryPoints::Route(&gRecording2, &gRecording1);
}

GlCallRecorder::~GlCallRecorder() {
    GlesEntryPoints::Route(nullptr, nullptr);
    gRecorder = nullptr;
}

void GlCallRecorder::Log(const char* name, std::vector<GlValue> arguments) {
    const std::lock_guard lock(mLock);
    mCalls.push_back({name, std::move(arguments)});
}

std::vector<GlCall> GlCallRecorder::Calls() const {
    const std::lock_guard lock(mLock);
    return mCalls;
}

std::vector<GlCall> GlCallRecorder::Named(std::string_view name) const {
    const std::lock_guard lock(mLock);
    std::vector<GlCall> named;
    for (const GlCall& call : mCalls) {
        if (call.name == name) named.push_back(call);
    }
    return named;
}

size_t GlCallRecorder::Count(std::string_view name) const {
    // Takes no lock itself: Named locks mLock, and one thread must not lock a std::mutex twice.
    return Named(name).size();
}

void GlCallRecorder::Clear() {
    const std::lock_guard lock(mLock);
    mCalls.clear();
}

}  // namespace Kavo
