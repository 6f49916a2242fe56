/*
 * Turns wide-character paths into narrow ones for the driver interface and keeps the driver
 * instance that the process shares. Each wide form converts its path and calls the std::string
 * overload of the same name; NormalizePath also converts the result back. GetFileDriver fills a
 * function-local slot on demand and later calls take the published pointer without locking, until
 * DestroyFileDriver empties the slot and the next call builds another.
 */
#include "framework/foundation/FileDriver.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "framework/foundation/StringUtils.h"

namespace Kavo {

// ---- Wide forms: narrow each path, call the narrow form --------------------------------------------------------

std::wstring IFileDriver::NormalizePath(const std::wstring& path) {
    return StringToWString(NormalizePath(WStringToString(path)));
}

IFile* IFileDriver::LoadFile(const std::wstring& path) {
    return LoadFile(WStringToString(path));
}

IFile* IFileDriver::LoadFileIntoBuffer(const std::wstring& path, uint8_t* buffer, uint32_t bufferSize) {
    return LoadFileIntoBuffer(WStringToString(path), buffer, bufferSize);
}

IFile* IFileDriver::OpenFile(const std::wstring& path) {
    return OpenFile(WStringToString(path));
}

bool IFileDriver::IsSystemPath(const std::wstring& path) {
    return IsSystemPath(WStringToString(path));
}

uint64_t IFileDriver::GetFileSize(const std::wstring& path) {
    return GetFileSize(WStringToString(path));
}

int64_t IFileDriver::GetFileTime(const std::wstring& path) {
    return GetFileTime(WStringToString(path));
}

bool IFileDriver::FileExists(const std::wstring& path, bool* isFolder) {
    return FileExists(WStringToString(path), isFolder);
}

bool IFileDriver::MakeDirectories(const std::wstring& path) {
    return MakeDirectories(WStringToString(path));
}

bool IFileDriver::DeleteDirectoryTree(const std::wstring& path) {
    return DeleteDirectoryTree(WStringToString(path));
}

bool IFileDriver::DeleteFile(const std::wstring& path) {
    return DeleteFile(WStringToString(path));
}

bool IFileDriver::RenameFile(const std::wstring& oldPath, const std::wstring& newPath) {
    return RenameFile(WStringToString(oldPath), WStringToString(newPath));
}

IFileSearch* IFileDriver::FindFirstFile(const std::wstring& pattern, FileFindData* result) {
    return FindFirstFile(WStringToString(pattern), result);
}

// ---- The one driver -----------------------------------------------------------------------------------------------

namespace {

// The main thread and the loading thread may both be first; the lock only guards making and deleting, the pointer
// is read without it afterwards.
struct DriverSlot {
    std::mutex lock;
    std::unique_ptr<IFileDriver> owned;
    std::atomic<IFileDriver*> current{nullptr};
};

DriverSlot& Slot() {
    static DriverSlot slot;
    return slot;
}

}  // namespace

IFileDriver* GetFileDriver() {
    DriverSlot& slot = Slot();
    if (IFileDriver* driver = slot.current.load(std::memory_order_acquire)) return driver;
    std::lock_guard<std::mutex> guard(slot.lock);
    // Two threads can both read null above; the second to get the lock finds the driver here and
    // returns it instead of making another.
    if (slot.owned == nullptr) {
        std::unique_ptr<IFileDriver> made(CreateFileDriver());
        // Runs before the pointer is published, so no other thread gets the driver half
        // initialised. The lock is held and std::mutex is not recursive, so Init must not call
        // GetFileDriver.
        made->Init(nullptr);
        slot.owned = std::move(made);
        slot.current.store(slot.owned.get(), std::memory_order_release);
    }
    return slot.owned.get();
}

void DestroyFileDriver() {
    DriverSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    // Cleared before the delete, so that a GetFileDriver call arriving now misses the fast path
    // and waits for the lock. Pointers handed out earlier dangle after the reset.
    slot.current.store(nullptr, std::memory_order_release);
    slot.owned.reset();
}

}  // namespace Kavo
