#pragma once

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Kavo {
class ResStreamsManager;
class ResourceManager;
}  // namespace Kavo

/// The game's group loader. Callers name public groups ("LoadingImages", "tombstones"); the expansion table turns
/// each into the catalogue's groups, which are loaded through the resource manager and then bound to their global
/// handles. Both the main thread and the loading thread load groups: one lock serialises the manager's loads, and
/// another, never held across a load, guards what is loaded and what is being loaded, so a caller that wants a
/// group the other thread is loading waits for it, while `IsGameResourceGroupLoaded` never waits. The main thread
/// keeps the bundle pumping through either wait, since the loading thread's loads may need it to go on.
class GameResourceGroups {
public:
    /// Binds a loaded catalogue group; `ExtractResourcesByName` in the game, a recorder in tests.
    using Binder = bool (*)(Kavo::ResourceManager* manager, const char* groupName);

    explicit GameResourceGroups(Kavo::ResourceManager* manager, Binder binder = nullptr);

    /// Loads and binds every member not loaded yet, in order, stopping at the first that fails; the public name is
    /// then not recorded. Every load finishes before the call returns (`loadNow` is kept for the callers' sake).
    /// A resource a member lacks leaves its handle null and fails nothing; the first of a member's is logged once.
    /// A group whose members are all loaded already costs a look-up each and takes nothing from the heap, so a
    /// screen may ask for its groups every frame.
    bool LoadGameResourceGroup(std::string_view name, bool loadNow = true);
    /// Releases the members and forgets the public name.
    void UnloadGameResourceGroup(const std::string& name);
    bool IsGameResourceGroupLoaded(std::string_view name);
    /// The members of a public name; an unknown name is a catalogue group of its own.
    static std::vector<std::string> Expand(std::string_view name);
    /// The first failure, naming its group; empty while none.
    std::string GetErrorText();

private:
    bool LoadMember(std::string_view member);
    /// The open bundle when the caller is the main thread, which must pump it rather than sleep; null otherwise.
    Kavo::ResStreamsManager* BundleToPump() const;
    /// Returns, with `lock` held, once no thread is loading the member.
    void WaitUntilNotLoading(std::unique_lock<std::mutex>& lock, std::string_view member);
    std::unique_lock<std::mutex> LockManager();

    Kavo::ResourceManager* mManager;
    Binder mBinder;
    std::mutex mManagerLock;  // held across each load: the manager loads one group at a time
    std::mutex mStateLock;    // never held across a load
    std::condition_variable mLoadFinished;
    std::set<std::string, std::less<>> mLoaded;   // members and public names
    std::set<std::string, std::less<>> mLoading;  // members being loaded
    std::string mError;
};
