#include "host/window/Presenter.h"

#include <EGL/egl.h>
#include <cstring>

namespace host {

PresentQuad MakePresentQuad(float sMax, float tMax) {
    return {{-1, -1, 1, -1, -1, 1, 1, 1}, {0, tMax, 0, 0, sMax, tMax, sMax, 0}};
}

void* LookUpGlFunction(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool ListsExtension(const char* extensions, const char* name) {
    if (extensions == nullptr) return false;
    size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + length, name)) {
        bool starts = at == extensions || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace host
