#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kavo {

/// A small store of entries that every program of the maker on this machine can read and write: each entry is
/// addressed by a service and an account and holds two byte blocks, the generic bytes and the data. Programs share
/// it through an access group, the identifier prefix followed by ".TarvixSharing"; without a prefix every call
/// answers false and nothing is written. Main thread only.
class TarvixSharing {
public:
    using Bytes = std::vector<uint8_t>;

    virtual bool SetItem(const std::string& service, const std::string& account, const Bytes& generic,
                         const Bytes& data) = 0;
    virtual bool SetItemText(const std::string& service, const std::string& account, const std::string& generic,
                             const Bytes& data) = 0;
    /// True when the entry exists; the outputs are replaced by its blocks, else left as they were.
    virtual bool GetItem(const std::string& service, const std::string& account, Bytes* generic, Bytes* data) = 0;
    /// As `GetItem`, with the generic bytes as text.
    virtual bool GetItemText(const std::string& service, const std::string& account, std::string* generic,
                             Bytes* data) = 0;
    virtual ~TarvixSharing() = default;

    /// The store of this run: its folder below the host's shared folder, its group from the identifier prefix.
    static TarvixSharing* Instance();
    /// The access group of a prefix; empty for none.
    static std::string AccessGroup(const std::string& prefix);
};

/// The entries of one access group as files, one per entry, in `<shared folder>/<access group>/`, named by the hex
/// of the service, "_", and the hex of the account. Folders are the owner's alone (0700), files too (0600); an
/// entry is replaced whole.
class TarvixSharingImpl final : public TarvixSharing {
public:
    TarvixSharingImpl(std::string sharedFolder, std::string accessGroup);

    bool SetItem(const std::string& service, const std::string& account, const Bytes& generic,
                 const Bytes& data) override;
    bool SetItemText(const std::string& service, const std::string& account, const std::string& generic,
                     const Bytes& data) override;
    bool GetItem(const std::string& service, const std::string& account, Bytes* generic, Bytes* data) override;
    bool GetItemText(const std::string& service, const std::string& account, std::string* generic,
                     Bytes* data) override;

    const std::string& GetSharedFolder() const { return mSharedFolder; }
    const std::string& GetAccessGroup() const { return mAccessGroup; }
    /// The entry's file; empty without an access group.
    std::string EntryPath(const std::string& service, const std::string& account) const;

private:
    std::string mSharedFolder;
    std::string mAccessGroup;  // empty: none
};

/// An entry's file: "KSI1", u32 generic length, the generic bytes, u32 data length, the data, little-endian; each
/// block at most `kMaxSharedBlock` bytes.
inline constexpr size_t kMaxSharedBlock = 65536;
struct SharedEntry {
    TarvixSharing::Bytes generic;
    TarvixSharing::Bytes data;
};
std::vector<uint8_t> EncodeSharedEntry(const SharedEntry& entry);
/// None for a file of another kind, a length past the end or the limit, or bytes after the data.
std::optional<SharedEntry> DecodeSharedEntry(const uint8_t* bytes, size_t length);

}  // namespace Kavo
