#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/app/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

namespace Kavo::Testing {

/// A sound manager that "loads" every path except those listed as missing, hands out the lowest free ids and
/// records what the resource manager asks of it.
class FakeSoundManager : public SoundManager {
public:
    SoundInstance* GetSoundInstance(int) override { return nullptr; }
    void SetVolume(double) override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void Update() override {}

    int GetFreeSoundId() override {
        for (int id = 0; id < kMaxSounds; ++id) {
            if (mLoaded.count(id) == 0) return id;
        }
        return -1;
    }
    bool LoadSound(int soundId, const std::string& path) override {
        if (mMissing.count(path) != 0) return false;
        mLoaded[soundId] = path;
        return true;
    }
    void ReleaseSound(int soundId) override {
        mLoaded.erase(soundId);
        mReleased.push_back(soundId);
    }
    bool SetBaseVolume(int soundId, double volume) override {
        mVolumes[soundId] = volume;
        return true;
    }
    bool SetBasePan(int soundId, int pan) override {
        mPans[soundId] = pan;
        return true;
    }

    std::set<std::string> mMissing;
    std::map<int, std::string> mLoaded;  // id -> path
    std::vector<int> mReleased;
    std::map<int, double> mVolumes;
    std::map<int, int> mPans;
};

/// An application with a fake sound manager and a resource manager of its own.
class ResourceTest : public ::testing::Test {
protected:
    ResourceTest() { app.mSoundManager = sounds; }

    /// Reads a manifest from text; the tables keep what it declared.
    bool Parse(const std::wstring& manifest) { return resources.ParseResourcesText(manifest); }

    ResourceManager::SoundRes* Sound(const std::string& id) {
        return static_cast<ResourceManager::SoundRes*>(resources.FindResource(ResType_Sound, id));
    }

    TestApp app;
    FakeSoundManager* sounds = new FakeSoundManager();  // owned by the application
    ResourceManager resources{&app};
};

}  // namespace Kavo::Testing
