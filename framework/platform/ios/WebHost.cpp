/*
 * Forwards web-content events and questions to whichever host the application has installed. One
 * global pointer holds that host, and each event asks it anew for its listener, so a replaced host
 * or listener takes effect with the next event. With no host, questions are answered false; with
 * no host or no listener, events are dropped.
 */
#include "framework/platform/ios/WebHost.h"

namespace Kavo {

namespace {

WebHost* gWebHost = nullptr;

WebEventListener* Listener() {
    return gWebHost != nullptr ? gWebHost->Listener() : nullptr;
}

}  // namespace

// Only the pointer is kept and ownership stays with the caller, so pass null before the host is
// destroyed, or later calls would use a dead object.
void SetWebHost(WebHost* host) {
    gWebHost = host;
}

WebHost* GetWebHost() {
    return gWebHost;
}

void WebHostLoadStarted(const std::string& url, bool fromWebView) {
    if (WebEventListener* listener = Listener()) listener->LoadStarted(url, fromWebView);
}

void WebHostLoadFinished(const std::string& url, bool fromWebView) {
    if (WebEventListener* listener = Listener()) listener->LoadFinished(url, fromWebView);
}

void WebHostLoadFailed(const std::string& url, const std::string& message) {
    if (WebEventListener* listener = Listener()) listener->LoadFailed(url, message);
}

void WebHostTransitionStarted(bool webViewWasShown) {
    if (WebEventListener* listener = Listener()) listener->TransitionStarted(webViewWasShown);
}

void WebHostTransitionFinished(bool webViewIsShown) {
    if (WebEventListener* listener = Listener()) listener->TransitionFinished(webViewIsShown);
}

void WebHostUrlCacheCleared() {
    if (WebEventListener* listener = Listener()) listener->UrlCacheCleared();
}

void WebHostUrlCacheOverCapacity() {
    if (WebEventListener* listener = Listener()) listener->UrlCacheOverCapacity();
}

bool WebHostIsOrientationAllowed(int orientation) {
    return gWebHost != nullptr && gWebHost->IsOrientationAllowed(orientation);
}

bool WebHostShowsLoadErrors() {
    return gWebHost != nullptr && gWebHost->ShowsLoadErrors();
}

}  // namespace Kavo
