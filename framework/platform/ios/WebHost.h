#pragma once

#include <string>

namespace Kavo {

/// What an application that shows web content may hear of it. Texts are narrow (UTF-8).
class WebEventListener {
public:
    virtual ~WebEventListener() = default;
    virtual void LoadStarted(const std::string& url, bool fromWebView) = 0;
    virtual void LoadFinished(const std::string& url, bool fromWebView) = 0;
    virtual void LoadFailed(const std::string& url, const std::string& message) = 0;
    virtual void TransitionStarted(bool webViewWasShown) = 0;
    virtual void TransitionFinished(bool webViewIsShown) = 0;
    virtual void UrlCacheCleared() = 0;
    virtual void UrlCacheOverCapacity() = 0;
};

/// The application's side of its web content: its listener, which orientations it allows, and whether load
/// errors are shown to the player.
class WebHost {
public:
    virtual ~WebHost() = default;
    virtual WebEventListener* Listener() = 0;
    virtual bool IsOrientationAllowed(int orientation) = 0;
    virtual bool ShowsLoadErrors() = 0;
};

/// Installs the web host; none (the default) makes every function below answer false and report nothing.
void SetWebHost(WebHost* host);
WebHost* GetWebHost();

void WebHostLoadStarted(const std::string& url, bool fromWebView);
void WebHostLoadFinished(const std::string& url, bool fromWebView);
void WebHostLoadFailed(const std::string& url, const std::string& message);
void WebHostTransitionStarted(bool webViewWasShown);
void WebHostTransitionFinished(bool webViewIsShown);
void WebHostUrlCacheCleared();
void WebHostUrlCacheOverCapacity();
bool WebHostIsOrientationAllowed(int orientation);
bool WebHostShowsLoadErrors();

}  // namespace Kavo
