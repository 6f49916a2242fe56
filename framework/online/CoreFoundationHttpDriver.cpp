/*
 * Keeps the one network status and the one HTTP client that the application's transactions share.
 * Reachability reports from the host pass through UpdateStatus to the listeners, while
 * transactions reach the client and the run loop through the driver. Each transaction registers
 * itself here, so the destructor can silence those still alive before the client goes.
 */
#include "framework/online/CoreFoundationHttpDriver.h"

#include <algorithm>

#include "framework/online/CoreFoundationHttpTransaction.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/Host.h"

namespace Kavo {

CoreFoundationHttpDriver::CoreFoundationHttpDriver(host::Host* host) : mHost(host != nullptr ? host : GetHost()) {
    if (mHost == nullptr) return;
    host::Reachability& reachability = mHost->GetReachability();
    // Takes a status that is already known before observing; no listener can be registered yet, so
    // this sets mStatus without a callback.
    if (std::optional<host::NetworkReach> now = reachability.Current()) UpdateStatus(*now);
    mObserver = reachability.AddObserver([this](host::NetworkReach reach) { UpdateStatus(reach); });
}

CoreFoundationHttpDriver::~CoreFoundationHttpDriver() {
    if (mHost != nullptr) mHost->GetReachability().RemoveObserver(mObserver);
    mListeners.clear();
    // A transaction still held (by the process-wide service manager) stays, silent, without a driver.
    for (CoreFoundationHttpTransaction* transaction : std::unordered_set(mLive)) transaction->Orphan();
    // Goes last, since Orphan cancels running transfers through this client.
    mClient.reset();
}

IHttpTransaction* CoreFoundationHttpDriver::CreateTransaction(const std::string& method, const std::string& url) {
    return new CoreFoundationHttpTransaction(this, method, url);
}

host::HttpClient* CoreFoundationHttpDriver::Client() {
    if (!mClient && mHost != nullptr) mClient = std::make_unique<host::HttpClient>(mHost->GetRunLoop());
    return mClient.get();
}

host::RunLoop* CoreFoundationHttpDriver::Loop() {
    return mHost != nullptr ? &mHost->GetRunLoop() : nullptr;
}

void CoreFoundationHttpDriver::AddNetworkStatusListener(INetworkStatusListener* listener) {
    if (listener == nullptr) return;
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
    // Runs for a listener already in the list too, so adding it twice gives one entry but two
    // calls.
    listener->OnNetworkStatusChanged(mStatus);
}

void CoreFoundationHttpDriver::RemoveNetworkStatusListener(INetworkStatusListener* listener) {
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void CoreFoundationHttpDriver::UpdateStatus(host::NetworkReach reach) {
    const int status = int(reach);
    if (status == mStatus) return;
    mStatus = status;
    // A listener may remove itself (or another) while it is told.
    const std::vector<INetworkStatusListener*> listeners = mListeners;
    // A listener added during the loop is not in the copy; AddNetworkStatusListener has already
    // told it the new status, because mStatus is set first.
    for (INetworkStatusListener* listener : listeners) {
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end()) {
            listener->OnNetworkStatusChanged(status);
        }
    }
}

IHttpDriver* CreateHttpDriver() {
    return new CoreFoundationHttpDriver();
}

}  // namespace Kavo
