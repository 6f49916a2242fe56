#pragma once

#include <string>

#include "host/web/WebView.h"

namespace Kavo {

/// Gives a web view the application's network: the HTTP driver's transfers, the trusted authorities of
/// "online.ca_file" and the driver's reachability, and pictures through ImageLib. Without an application or an
/// HTTP driver the view has no network and every load fails.
void ConnectWebView(host::WebView& view);

/// Decodes a picture file (JPEG, PNG or GIF) into the view's premultiplied BGRA.
bool DecodeWebPicture(const std::string& bytes, host::Picture* picture);

class Graphics;

/// Draws every web view in the window over the game's picture, after the widget tree: each page stretched into
/// the rectangle its frame, transform and scale cover, upright; then the activity indicator while one spins.
void DrawWebViews(Graphics& g);

/// The activity indicator over the web views: twelve grey spokes turning once a second in the middle of the
/// window. Each owner that shows it counts once.
void ShowActivityIndicator(const void* owner, bool shown);
bool ActivityIndicatorShown();

}  // namespace Kavo
