/*
 * Owns the two loaded tables and the pointers that decide which tables GL calls use. Load fills
 * one API's table in place, name by name, and Route redirects both APIs in one call without
 * touching the loaded entries.
 */
#include "framework/render/gles/GlesEntryPoints.h"

#include <EGL/egl.h>

namespace Kavo::GlesEntryPoints {

namespace {

Gles2Functions gLoaded2;
Gles1Functions gLoaded1;

/// Looks one entry point up and keeps it, or notes its name when EGL has none.
template <typename Function>
void Fetch(Function& entry, const char* name, std::vector<std::string>& missing) {
    // Written even when the lookup fails, so a repeated Load leaves no older pointer behind.
    entry = reinterpret_cast<Function>(eglGetProcAddress(name));
    if (entry == nullptr) missing.emplace_back(name);
}

#define KAVO_GLES_FETCH(name, type) Fetch(table.name, "gl" #name, missing);

std::vector<std::string> Load2() {
    std::vector<std::string> missing;
    Gles2Functions& table = gLoaded2;
    KAVO_GLES_SHARED_ENTRY_POINTS(KAVO_GLES_FETCH)
    KAVO_GLES2_ENTRY_POINTS(KAVO_GLES_FETCH)
    return missing;
}

std::vector<std::string> Load1() {
    std::vector<std::string> missing;
    Gles1Functions& table = gLoaded1;
    KAVO_GLES_SHARED_ENTRY_POINTS(KAVO_GLES_FETCH)
    KAVO_GLES1_ENTRY_POINTS(KAVO_GLES_FETCH)
    return missing;
}

#undef KAVO_GLES_FETCH

}  // namespace

namespace Detail {
// Starts at the loaded table's address, so the pointer itself is valid before Load, while the
// entries are still null.
const Gles2Functions* gRouted2 = &gLoaded2;
const Gles1Functions* gRouted1 = &gLoaded1;
}  // namespace Detail

std::vector<std::string> Load(GlesApi api) {
    return api == GlesApi::ES20 ? Load2() : Load1();
}

const Gles2Functions& Loaded2() {
    return gLoaded2;
}

const Gles1Functions& Loaded1() {
    return gLoaded1;
}

void Route(const Gles2Functions* es2, const Gles1Functions* es1) {
    // Each null is judged by itself: Route(&table, nullptr) moves ES 2.0 and puts ES 1.1 back on
    // its loaded table.
    Detail::gRouted2 = es2 != nullptr ? es2 : &gLoaded2;
    Detail::gRouted1 = es1 != nullptr ? es1 : &gLoaded1;
}

}  // namespace Kavo::GlesEntryPoints
