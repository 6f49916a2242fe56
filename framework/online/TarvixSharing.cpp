/*
 * Keeps small entries as files in a folder shared by a group of programs, one file for each pair
 * of service and account. Writing encodes both blocks of an entry and replaces its file; reading
 * takes the file whole, decodes it and hands the blocks out, and the text methods go through the
 * byte methods. Instance picks the store for the current folder and identifier prefix, and a store
 * lacking either refuses reads and writes alike.
 */
#include "framework/online/TarvixSharing.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/core/ReplaceFile.h"

namespace fs = std::filesystem;

namespace Kavo {

namespace {

// Four bytes without a terminating zero, so sizeof is exactly the length of the mark.
constexpr char kMagic[4] = {'K', 'S', 'I', '1'};
constexpr const char* kGroupSuffix = ".TarvixSharing";

std::string Hex(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xF];
    }
    return out;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    // Lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

bool TakeU32(const uint8_t*& at, const uint8_t* end, uint32_t* value) {
    // The position moves only when all four bytes are there.
    if (end - at < 4) return false;
    *value = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    at += 4;
    return true;
}

bool TakeBlock(const uint8_t*& at, const uint8_t* end, TarvixSharing::Bytes* block) {
    uint32_t length = 0;
    // The length is compared with the bytes left rather than added to the pointer, which a huge
    // value could carry past the end. It is checked before anything is allocated.
    if (!TakeU32(at, end, &length) || length > kMaxSharedBlock || size_t(end - at) < length) return false;
    block->assign(at, at + length);
    at += length;
    return true;
}

}  // namespace

// The mark, then each block behind its length: generic "hi" with empty data takes 4 + 4 + 2 + 4 =
// 14 bytes. The lengths are cut to 32 bits, so SetItem checks the block sizes beforehand.
std::vector<uint8_t> EncodeSharedEntry(const SharedEntry& entry) {
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutU32(out, uint32_t(entry.generic.size()));
    out.insert(out.end(), entry.generic.begin(), entry.generic.end());
    PutU32(out, uint32_t(entry.data.size()));
    out.insert(out.end(), entry.data.begin(), entry.data.end());
    return out;
}

std::optional<SharedEntry> DecodeSharedEntry(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return {};
    const uint8_t* at = bytes + sizeof kMagic;
    const uint8_t* end = bytes + length;
    SharedEntry entry;
    // Blocks are taken in the order they were written. Bytes left over after the second one make
    // the whole entry invalid.
    if (!TakeBlock(at, end, &entry.generic) || !TakeBlock(at, end, &entry.data) || at != end) return {};
    return entry;
}

std::string TarvixSharing::AccessGroup(const std::string& prefix) {
    return prefix.empty() ? std::string() : prefix + kGroupSuffix;
}

TarvixSharing* TarvixSharing::Instance() {
    // One store per process, made again only when the run's folder or prefix is another (a new run in a test).
    static std::unique_ptr<TarvixSharingImpl> store;
    host::Host* host = GetHost();
    const std::string folder = host != nullptr ? host->GetFolders().shared : std::string();
    const std::string group = folder.empty() ? std::string() : AccessGroup(GetAppIdentifierPrefix());
    if (!store || store->GetSharedFolder() != folder || store->GetAccessGroup() != group) {
        // The old store is destroyed here, so a pointer from an earlier call may dangle; ask
        // Instance each time instead of keeping it.
        store = std::make_unique<TarvixSharingImpl>(folder, group);
    }
    return store.get();
}

TarvixSharingImpl::TarvixSharingImpl(std::string sharedFolder, std::string accessGroup)
    : mSharedFolder(std::move(sharedFolder)), mAccessGroup(std::move(accessGroup)) {}

std::string TarvixSharingImpl::EntryPath(const std::string& service, const std::string& account) const {
    // An empty path is the sign for "no store", which SetItem and GetItem turn into false.
    if (mAccessGroup.empty() || mSharedFolder.empty()) return {};
    // Hex keeps slashes and dots in the names out of the path, and "_" is not a hex digit, so two
    // pairs cannot share a file: "a" and "b" give "61_62". No separator is added after the shared
    // folder, so its text must bring one.
    return mSharedFolder + mAccessGroup + "/" + Hex(service) + "_" + Hex(account);
}

bool TarvixSharingImpl::SetItem(const std::string& service, const std::string& account, const Bytes& generic,
                                const Bytes& data) {
    const std::string path = EntryPath(service, account);
    if (path.empty() || generic.size() > kMaxSharedBlock || data.size() > kMaxSharedBlock) return false;
    std::error_code error;
    // The outer folder comes first, and both are limited to their owner. A folder that could not
    // be made shows up as an error of the permissions call, which is why one check after both is
    // enough.
    for (const fs::path& folder : {fs::path(mSharedFolder), fs::path(mSharedFolder + mAccessGroup)}) {
        fs::create_directories(folder, error);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
        if (error) return false;
    }
    const std::vector<uint8_t> bytes = EncodeSharedEntry({generic, data});
    std::string why;
    if (!host::ReplaceFile(path, std::span(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why)) {
        host::Log("could not write a shared entry: " + why);
        return false;
    }
    return true;
}

bool TarvixSharingImpl::SetItemText(const std::string& service, const std::string& account, const std::string& generic,
                                    const Bytes& data) {
    return SetItem(service, account, Bytes(generic.begin(), generic.end()), data);
}

bool TarvixSharingImpl::GetItem(const std::string& service, const std::string& account, Bytes* generic, Bytes* data) {
    const std::string path = EntryPath(service, account);
    if (path.empty()) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // The largest entry there can be, plus one byte to tell a longer file.
    constexpr size_t kMaxFile = 4 + 4 + kMaxSharedBlock + 4 + kMaxSharedBlock;
    std::vector<uint8_t> bytes(kMaxFile + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer leaves the stream in a failed state, which is normal here;
    // the count tells how much was read.
    const auto length = size_t(file.gcount());
    std::optional<SharedEntry> entry = length <= kMaxFile ? DecodeSharedEntry(bytes.data(), length) : std::nullopt;
    if (!entry) return false;
    // The outputs are written only after the entry has decoded, so on failure the caller's values
    // stay as they were. Either pointer may be null.
    if (generic != nullptr) *generic = std::move(entry->generic);
    if (data != nullptr) *data = std::move(entry->data);
    return true;
}

bool TarvixSharingImpl::GetItemText(const std::string& service, const std::string& account, std::string* generic,
                                    Bytes* data) {
    Bytes bytes;
    if (!GetItem(service, account, &bytes, data)) return false;
    if (generic != nullptr) generic->assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace Kavo
