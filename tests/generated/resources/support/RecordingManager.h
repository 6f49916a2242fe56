#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "framework/resources/ResourceManager.h"

// A real resource manager for watching binders: its three checked lookups record what they are asked and answer
// with one object per name (a sound id per name), made on first ask. Everything else is the manager's own.

namespace catalogue::testing {

enum class LookupKind { Image, Font, Sound };

struct Lookup {
    LookupKind kind;
    std::string name;
    int32_t artRes;  // as the binder asked; 0 for a sound
    bool optional;
};

/// A font that is only itself: the base font draws and measures nothing.
class TestFont : public Kavo::Font {
public:
    Kavo::Font* Duplicate() override { return new TestFont(*this); }
};

class RecordingManager : public Kavo::ResourceManager {
public:
    /// A manager whose art size and locale are set before any lookup, as the game's start-up sets them.
    RecordingManager(int32_t artRes, int32_t locale) : ResourceManager(nullptr) {
        mCurArtRes = artRes;
        mCurLocSet = locale;
    }

    Kavo::SharedImageHandle GetImageChecked(const std::string& id, int32_t expectedArtRes, bool optional) override {
        Record({LookupKind::Image, id, expectedArtRes, optional});
        Kavo::SharedImageHandle handle;
        handle.SetImage(ImageFor(id));
        return handle;
    }
    Kavo::Font* GetFontChecked(const std::string& id, int32_t expectedArtRes) override {
        Record({LookupKind::Font, id, expectedArtRes, false});
        return FontFor(id);
    }
    int32_t GetSoundChecked(const std::string& id) override {
        Record({LookupKind::Sound, id, 0, false});
        return SoundFor(id);
    }

    /// What the lookups answer for a name.
    Kavo::Image* ImageFor(const std::string& name) {
        const auto shared = mSharedNames.find(name);
        const std::string& owner = shared != mSharedNames.end() ? shared->second : name;
        std::unique_ptr<Kavo::Image>& image = mImages[owner];
        if (!image) image = std::make_unique<Kavo::Image>();
        return image.get();
    }
    Kavo::Font* FontFor(const std::string& name) {
        std::unique_ptr<Kavo::Font>& font = mFonts[name];
        if (!font) font = std::make_unique<TestFont>();
        return font.get();
    }
    int32_t SoundFor(const std::string& name) {
        const auto [place, added] = mSounds.emplace(name, kFirstSoundId + static_cast<int32_t>(mSounds.size()));
        return place->second;
    }
    /// From now on `name` is answered with the image of `owner`.
    void ShareImage(const std::string& name, const std::string& owner) { mSharedNames[name] = owner; }

    /// The lookup of this number (0 for the first) raises the manager's exception instead of answering, or a failed
    /// allocation when mThrowsAllocationFailure is set.
    int32_t mThrowingLookup = -1;
    bool mThrowsAllocationFailure = false;
    std::vector<Lookup> mLookups;

private:
    static constexpr int32_t kFirstSoundId = 1000;

    void Record(Lookup lookup) {
        const bool throws = static_cast<int32_t>(mLookups.size()) == mThrowingLookup;
        mLookups.push_back(std::move(lookup));
        if (throws && mThrowsAllocationFailure) throw std::bad_alloc();
        if (throws) throw Kavo::ResourceManagerException();
    }

    std::map<std::string, std::unique_ptr<Kavo::Image>> mImages;
    std::map<std::string, std::unique_ptr<Kavo::Font>> mFonts;
    std::map<std::string, int32_t> mSounds;
    std::map<std::string, std::string> mSharedNames;
};

}  // namespace catalogue::testing
