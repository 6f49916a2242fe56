// Mesa unloads its driver when a display is terminated, and SDL unloads what it loaded when it quits. What they
// keep for the life of the process then sits in libraries that are gone, and LeakSanitizer can no longer name
// the library to suppress (lsan.supp). This test program therefore never unloads a library: its dlclose, found
// before the C library's, does nothing. Loading stays as it is.
extern "C" int dlclose(void*) {
    return 0;
}
