#pragma once

#include <mutex>
#include <vector>

namespace Kavo {

class Graphics;
class Image;

/// The image warm-up list. While the loading thread loads the game's images, the images it makes are collected
/// here; the title screen draws one pixel of each on the main thread, so that each reaches the device before play
/// needs it, and empties the list. The list does not own the images: whoever deletes one that may be listed takes it
/// out first. The loading thread adds while the main thread draws, hence the lock.
class PreFlightManager {
public:
    PreFlightManager() = default;
    PreFlightManager(const PreFlightManager&) = delete;
    PreFlightManager& operator=(const PreFlightManager&) = delete;
    ~PreFlightManager();

    void Enable();
    /// Switches the list off and empties it.
    void Disable();
    bool IsEnabled() const;
    /// Appends the image while the list is enabled.
    void AddImage(Image* image);
    /// Takes every listing of the image out, for an image about to be deleted before the list was drawn.
    void RemoveImage(const Image* image);
    /// True when the list was empty. Otherwise draws one pixel of every image, in the order added, empties the list
    /// and answers false.
    bool DrawImages(Graphics* graphics);
    size_t GetImageCount() const;

private:
    mutable std::mutex mLock;
    std::vector<Image*> mImages;
    bool mEnabled = false;
};

}  // namespace Kavo
