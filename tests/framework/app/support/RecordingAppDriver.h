/*
 * Stands in for the platform beneath a KavoAppBase, so that tests can step frames by hand and look
 * at what the application asked for. The two frame methods set the application's own members
 * around UpdateApp, while requests such as messages, exits and signature checks end as text in
 * mLog or as entries in the other public containers. The settings calls for strings, integers and
 * booleans go through the private templates Read and Write, which share mStore and refuse while
 * the application's mRegKey is empty. A loading thread runs the application's code through this
 * driver, so it has to be joined before the driver goes.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "framework/app/AppDrivers.h"
#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"

namespace Kavo::Testing {

/// An application driver for the application's own tests: a key-value store in memory that keeps each value's
/// kind, timer frames and display-link frames run the way the platform runs them, a loading thread on std::thread,
/// and a log of the messages and requests the application hands on.
class RecordingAppDriver : public IAppDriver {
public:
    using Value = std::variant<std::string, std::wstring, int, bool, std::vector<uint8_t>>;

    // Keeps the bare pointer and does not own the application, which must outlive the loading
    // thread and each call made here.
    explicit RecordingAppDriver(KavoAppBase* app) : mApp(app) {}
    // A std::thread destroyed while still joinable ends the process through std::terminate, hence
    // the join. The other members are still alive while the thread finishes.
    ~RecordingAppDriver() override { JoinLoadingThread(); }

    // Blocks until RunLoadingThread returns. With no thread started, after the inline run or on a
    // second call, joinable() is false and nothing happens.
    void JoinLoadingThread() {
        if (mLoadingThread.joinable()) mLoadingThread.join();
    }

    /// A display-link frame of `steps` update steps: the depth stays 0, only the first step is flagged as first,
    /// and the safe-deletion list is processed once the steps are done. `duringStep` runs before each UpdateApp.
    template <typename DuringStep>
    void RunDisplayFrame(int steps, DuringStep duringStep) {
        // With steps = 3 the completion check runs once, mFirstStep goes true, false, false, and
        // UpdateApp runs three times. With 0 steps only the deletion list is processed.
        for (int step = 0; step < steps; ++step) {
            if (step == 0) mApp->HandleLoadingThreadCompletion();
            // Set before duringStep, so the callback already sees the flag that the coming update
            // will see.
            mApp->mFirstStep = step == 0;
            duringStep(step);
            mApp->UpdateApp();
        }
        mApp->ProcessSafeDeleteList();
    }
    void RunDisplayFrame(int steps) {
        RunDisplayFrame(steps, [](int) {});
    }

    // ---- Start-up and frames ----------------------------------------------------------------------------------

    void Init() override { mLog.push_back("Init"); }
    void InitLate() override { mLog.push_back("InitLate"); }
    void InitApp() override { mLog.push_back("InitApp"); }
    void CreatePlatformDrivers() override {}
    bool RunMainLoop() override { return true; }
    // Loading starts before mRunning is set, so its code may run while the flag is still false;
    // when the loading runs inline, it is over by then.
    void Start() override {
        mLog.push_back("Start");
        if (mApp->mAutoStartLoadingThread) StartLoadingThread();
        mApp->mRunning = true;
    }
    /// One timer step: counts the depth while it runs an update and processes the safe-deletion list.
    bool RunTimerFrame(bool* updated) override {
        // Cleared ahead of the early return, so a stopping application never leaves an old true
        // behind. Null is allowed for a caller that does not need the answer.
        if (updated != nullptr) *updated = false;
        if (mApp->mStopping) return false;
        // Raised across both the update and the deletion list. A frame run from inside another
        // one's update therefore works at depth 2, and the decrement brings it back to 1.
        ++mApp->mUpdateDepth;
        mApp->HandleLoadingThreadCompletion();
        mApp->mFirstStep = true;
        const int before = mApp->mUpdateCount;
        mApp->UpdateApp();
        mApp->ProcessSafeDeleteList();
        --mApp->mUpdateDepth;
        // The return value says that the frame ran, this one that UpdateApp counted an update: a
        // count going from 7 to 8 gives true, one left at 7 gives false.
        if (updated != nullptr) *updated = mApp->mUpdateCount != before;
        return true;
    }
    void ResetUpdateTimers(bool hold) override { (void)hold; }
    void ResetFrameTiming() override {}

    // ---- Loading thread ---------------------------------------------------------------------------------------

    void StartLoadingThread() override {
        if (mApp->mLoadingThreadStarted) return;
        // Set before the thread exists, because a write after its creation could land when the run
        // is already over.
        mApp->mLoadingThreadActive = true;
        ++mThreadStarts;
        if (mFailThreadCreation) {
            // A thread that cannot be made: the loading runs here instead, so that it still completes.
            mApp->RunLoadingThread();
        } else {
            // The lambda holds this and reaches the application through mApp, so the driver must
            // stay alive until the join.
            mLoadingThread = std::thread([this] { mApp->RunLoadingThread(); });
        }
        // Set after either branch, so an inline run also blocks a second start.
        mApp->mLoadingThreadStarted = true;
    }
    double GetLoadingThreadProgress() override { return mApp->ComputeLoadingThreadProgress(); }

    // ---- Process and messages ---------------------------------------------------------------------------------

    void Shutdown() override { mLog.push_back("Shutdown"); }
    // Only noted, nothing ends: an exit code of 3 leaves "RequestExit 3" in the log.
    void RequestExit(int exitCode) override { mLog.push_back("RequestExit " + std::to_string(exitCode)); }
    void ShowMessage(const std::string& text) override { mLog.push_back("ShowMessage " + text); }
    // Kept apart from mLog, which holds narrow strings; the order between the two lists is not
    // recorded.
    void ShowMessageW(const std::wstring& text) override { mWideMessages.push_back(text); }
    int MessageBox(const std::string& text, const std::string& caption, int flags) override {
        // The caption comes first and the text last: text "Hi", caption "Note" and flags 4 log
        // "MessageBox Note 4 Hi". The answer is 0 whatever the flags.
        mLog.push_back("MessageBox " + caption + " " + std::to_string(flags) + " " + text);
        return 0;
    }
    std::string GetDiagnosticInfo() override { return mDiagnosticInfo; }
    void HandleCmdLineParam(const std::string& param, int value) override {
        mLog.push_back("HandleCmdLineParam " + param + " " + std::to_string(value));
    }

    // ---- Display and input ------------------------------------------------------------------------------------

    void SwitchScreenMode(bool wantWindowed, bool is3D, bool force) override {
        // Three digits in the order windowed, 3D, force: (true, false, true) logs
        // "SwitchScreenMode 101".
        mLog.push_back(std::string("SwitchScreenMode ") + (wantWindowed ? "1" : "0") + (is3D ? "1" : "0") +
                       (force ? "1" : "0"));
    }
    bool Is3DAccelerated() override { return true; }
    void SetCursor(int cursorKind) override { (void)cursorKind; }
    void EnableCustomCursors(bool enabled) override { mCustomCursors = enabled; }
    // GetOrientation reports 3, so the current orientation always belongs to the family.
    bool IsOrientationInFamily(int orientation) override { return orientation == 3 || orientation == 4; }
    int GetOrientation() override { return 3; }
    bool IsRotating() override { return false; }
    bool KeyPress(int key) override {
        (void)key;
        return false;
    }
    bool KeyChar(char32_t character) override {
        (void)character;
        return false;
    }

    bool OpenURL(const std::string& url, bool shutdownAfter) override {
        // Nothing is opened. The two members are set on the application so that its own handling
        // of them can be tested.
        mApp->mShutdownOnURLOpen = shutdownAfter;
        mApp->mIsOpeningURL = true;
        mLog.push_back("OpenURL " + url);
        return true;
    }

    // ---- Settings store ---------------------------------------------------------------------------------------

    bool ReadString(const std::string& key, std::string* value) override { return Read(key, value); }
    bool ReadWideString(const std::string& key, std::wstring* value) override { return Read(key, value); }
    bool ReadInteger(const std::string& key, int* value) override { return Read(key, value); }
    bool ReadBoolean(const std::string& key, bool* value) override { return Read(key, value); }
    bool ReadData(const std::string& key, std::vector<uint8_t>* value) override {
        (void)key;
        (void)value;
        return false;
    }
    bool WriteString(const std::string& key, const std::string& value) override { return Write(key, value); }
    bool WriteWideString(const std::string& key, const std::wstring& value) override { return Write(key, value); }
    bool WriteInteger(const std::string& key, int value) override { return Write(key, value); }
    bool WriteBoolean(const std::string& key, bool value) override { return Write(key, value); }
    bool WriteData(const std::string& key, const void* bytes, size_t length) override {
        const auto* first = static_cast<const uint8_t*>(bytes);
        Write(key, std::vector<uint8_t>(first, first + length));
        return false;
    }
    void AfterReadingSettings() override { mLog.push_back("AfterReadingSettings"); }
    void AfterWritingSettings() override { mLog.push_back("AfterWritingSettings"); }

    // ---- Files and images -------------------------------------------------------------------------------------

    bool WriteBytesToFile(const std::string& path, const void* bytes, size_t length) override {
        const auto* first = static_cast<const uint8_t*>(bytes);
        // A copy, so the caller's bytes may go afterwards. A second write to the same path
        // replaces the first.
        mWrittenFiles[path] = std::vector<uint8_t>(first, first + length);
        return true;
    }
    bool WriteBufferToFile(const std::string& path, const Buffer& buffer) override {
        return WriteBytesToFile(path, buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()));
    }
    bool ReadBufferFromFile(const std::string& path, Buffer* buffer) override {
        return mApp->ReadBufferFromFile(path, buffer);
    }
    bool CheckSignature(const Buffer& buffer, const std::string& fileName) override {
        (void)buffer;
        // The buffer is not looked at: mSignaturesPass decides the answer, and the log shows which
        // names were checked.
        mLog.push_back("CheckSignature " + fileName);
        return mSignaturesPass;
    }
    Image* CreateImageFromFile(const std::string& path, bool commitBits, bool skipFlag128) override {
        (void)path;
        (void)commitBits;
        (void)skipFlag128;
        return nullptr;
    }
    void ReleaseImageData(Image* image) override { (void)image; }

    // ---- What the tests read and set ----------------------------------------------------------------------------

    KavoAppBase* mApp;
    std::vector<std::string> mLog;
    std::vector<std::wstring> mWideMessages;
    std::map<std::string, Value> mStore;  // what the settings store keeps, by key
    std::vector<std::string> mReadOrder;  // keys asked for, in order
    // Repeats stay: writing keys A, B, A gives three entries here but two in mStore.
    std::vector<std::string> mWriteOrder;
    std::map<std::string, std::vector<uint8_t>> mWrittenFiles;
    std::string mDiagnosticInfo;
    bool mCustomCursors = false;
    bool mSignaturesPass = true;
    bool mFailThreadCreation = false;
    // Counts the starts that got past the guard, inline runs included.
    std::atomic<int> mThreadStarts{0};
    std::thread mLoadingThread;

private:
    template <typename T>
    bool Read(const std::string& key, T* value) {
        // Refused before the key is noted, so mReadOrder shows only the reads that reached the
        // store.
        if (mApp->mRegKey.empty()) return false;
        // Noted before the lookup, so missing keys and keys of another kind appear too.
        mReadOrder.push_back(key);
        const auto found = mStore.find(key);
        // No conversion between kinds: an int stored under a key and asked for as a bool gives
        // false and leaves *value untouched. The test also keeps std::get from throwing.
        if (found == mStore.end() || !std::holds_alternative<T>(found->second)) return false;
        *value = std::get<T>(found->second);
        return true;
    }
    template <typename T>
    bool Write(const std::string& key, const T& value) {
        if (mApp->mRegKey.empty()) return false;
        mWriteOrder.push_back(key);
        // Replaces the kind along with the value: after writing 5 and then true under one key,
        // ReadBoolean succeeds and ReadInteger fails.
        mStore[key] = value;
        return true;
    }
};

inline IAppDriver* MakeRecordingAppDriver(KavoAppBase* app) {
    // Made with a plain new and not kept here, so the receiver owns it.
    return new RecordingAppDriver(app);
}

/// The recording driver of an application made with it installed.
inline RecordingAppDriver& DriverOf(KavoAppBase& app) {
    // The cast is unchecked: mAppDriver must really be a RecordingAppDriver.
    return *static_cast<RecordingAppDriver*>(app.mAppDriver);
}

}  // namespace Kavo::Testing
