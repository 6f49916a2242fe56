#pragma once

namespace Kavo {

/// One playing (or ready) sound, made by the sound manager.
class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    /// Pan from left (negative) to right (positive); 0 is centre.
    virtual void SetPan(int pan) = 0;
    /// With `autoRelease` the instance deletes itself once it has finished.
    virtual bool Play(bool looping, bool autoRelease) = 0;
};

/// The platform's sound effects: sounds loaded under ids, instances made from them, one effects volume and a master
/// volume. The application holds one, made by the audio driver, and updates it once per step.
class SoundManager {
public:
    virtual ~SoundManager() = default;
    /// A new instance of the sound, or null when the id holds none.
    virtual SoundInstance* GetSoundInstance(int soundId) = 0;
    /// The sound-effect volume, 0 to 1.
    virtual void SetVolume(double volume) = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void Update() = 0;
};

}  // namespace Kavo
