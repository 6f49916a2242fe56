#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Ratio.h"
#include "framework/graphics/RenderDeviceSource.h"

// The platform drivers as the application sees them. The application base holds each through its interface and
// never sees a platform type; the platform library (framework/platform/ios) implements them and provides the
// factories at the end of this file. A driver whose factory is not declared here comes with later work: its field in
// the application stays null and every use of it checks.

namespace Kavo {

class Buffer;
class CritSect;
class DeviceImage;
class DeviceSurface;
class Image;
class KavoAppBase;
class Mesh;
class MeshPiece;
class MusicInterface;
class RenderDevice;
class SoundManager;

/// The platform's application driver: it carries the program into the platform's run loop, turns frame ticks into
/// draws and update steps, starts the loading thread, and answers the application's requests for settings, files,
/// URLs and messages. One exists per application; the application owns it.
class IAppDriver {
public:
    virtual ~IAppDriver() = default;

    // ---- Start-up and frames ------------------------------------------------------------------------------------

    /// Assigns the application's start-up defaults (names, sizes, volumes, frame timing, the saturation table, the
    /// default text properties). The application's constructor calls it once, right after making the driver.
    virtual void Init() = 0;
    /// The application's second driver initialisation, from `KavoAppBase::Init`; nothing on the tablet.
    virtual void InitLate() {}
    /// The start-up sequence: properties, settings, widget-manager size, sound and music.
    virtual void InitApp() = 0;
    /// Makes the graphics driver once the view exists and sets up the display.
    virtual void CreatePlatformDrivers() = 0;
    /// Hands the thread to the platform's run loop; true once it has ended.
    virtual bool RunMainLoop() = 0;
    /// Starts the loading thread when the application asks for it automatically, stamps the run's start times and
    /// sets the running flag.
    virtual void Start() = 0;
    /// One step of the timer-paced update loop: false while the loop is stopping; `updated`, when given, tells
    /// whether an update ran.
    virtual bool RunTimerFrame(bool* updated) = 0;
    /// Restarts the timer loop's time accounting; `hold` makes it drop its pending time for the next second.
    virtual void ResetUpdateTimers(bool hold) = 0;
    /// Forgets the display-link frame's last time stamp, so the next frame measures no time.
    virtual void ResetFrameTiming() = 0;

    // ---- Loading thread ------------------------------------------------------------------------------------------

    /// Starts the one loading thread unless it was started before.
    virtual void StartLoadingThread() = 0;
    /// 0 to 1; see `KavoAppBase::GetLoadingThreadProgress`.
    virtual double GetLoadingThreadProgress() = 0;
    /// Waits until a running loading thread has finished; the application calls it before tearing anything down.
    virtual void JoinLoadingThread() {}

    // ---- Process and messages ------------------------------------------------------------------------------------

    /// Shutdown and exit requests: the tablet's system ends the process itself, so the driver may do nothing.
    virtual void Shutdown() = 0;
    virtual void RequestExit(int exitCode) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowMessageW(const std::wstring& text) = 0;
    /// Shows a message box and returns the button chosen; 0 where no box can be shown.
    virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
    /// Platform details for diagnostic reports; may be empty.
    virtual std::string GetDiagnosticInfo() = 0;
    virtual void HandleCmdLineParam(const std::string& param, int value) = 0;

    // ---- Display and input ---------------------------------------------------------------------------------------

    virtual void SwitchScreenMode(bool wantWindowed, bool is3D, bool force) = 0;
    virtual bool Is3DAccelerated() = 0;
    virtual void SetCursor(int cursorKind) = 0;
    virtual void EnableCustomCursors(bool enabled) = 0;
    /// Whether the orientation kind (1-2 portrait, 3-4 landscape) is in the family of the current orientation.
    virtual bool IsOrientationInFamily(int orientation) = 0;
    virtual int GetOrientation() = 0;
    virtual bool IsRotating() = 0;
    /// A key press and a typed character; the second answers whether the driver used the character itself.
    virtual bool KeyPress(int key) = 0;
    virtual bool KeyChar(char32_t character) = 0;

    // ---- URLs ----------------------------------------------------------------------------------------------------

    /// Asks the system to open the address; the driver reports back through `OpenURLSucceeded` or `OpenURLFailed`.
    virtual bool OpenURL(const std::string& url, bool shutdownAfter) = 0;

    // ---- Settings store ------------------------------------------------------------------------------------------
    //
    // Values kept under the application's registry key. Every operation answers false when the key is empty; a
    // reader also answers false, leaving its out value alone, when the key is absent or holds another kind.

    virtual bool ReadString(const std::string& key, std::string* value) = 0;
    virtual bool ReadWideString(const std::string& key, std::wstring* value) = 0;
    virtual bool ReadInteger(const std::string& key, int* value) = 0;
    virtual bool ReadBoolean(const std::string& key, bool* value) = 0;
    /// Byte blocks can be stored but not read back: always false.
    virtual bool ReadData(const std::string& key, std::vector<uint8_t>* value) = 0;
    virtual bool WriteString(const std::string& key, const std::string& value) = 0;
    virtual bool WriteWideString(const std::string& key, const std::wstring& value) = 0;
    virtual bool WriteInteger(const std::string& key, int value) = 0;
    virtual bool WriteBoolean(const std::string& key, bool value) = 0;
    /// Stores the block, yet answers false.
    virtual bool WriteData(const std::string& key, const void* bytes, size_t length) = 0;
    /// Called after the application has read, and after it has written, its framework settings.
    virtual void AfterReadingSettings() {}
    virtual void AfterWritingSettings() {}

    // ---- Files and images ----------------------------------------------------------------------------------------

    /// Writes the bytes as the whole file, making the missing folders; false, with the old file kept, on any failure.
    virtual bool WriteBytesToFile(const std::string& path, const void* bytes, size_t length) = 0;
    virtual bool WriteBufferToFile(const std::string& path, const Buffer& buffer) = 0;
    /// False, with the buffer untouched, when the file cannot be read whole.
    virtual bool ReadBufferFromFile(const std::string& path, Buffer* buffer) = 0;
    /// Whether the bytes carry a valid signature; local content needs none.
    virtual bool CheckSignature(const Buffer& buffer, const std::string& fileName) = 0;
    /// The platform's own image loader: a device image straight from the file, or null.
    virtual Image* CreateImageFromFile(const std::string& path, bool commitBits, bool skipFlag128) = 0;
    /// Releases the device data (textures) of an image that is going away.
    virtual void ReleaseImageData(Image* image) = 0;
};

/// The display-format record of the graphics driver for software image code: masks, bit counts and shifts of the
/// three colour channels and their add tables. The tablet's driver leaves it zero.
struct NativeDisplay {
    uint32_t mReserved = 0;
    uint32_t mRedMask = 0;
    uint32_t mGreenMask = 0;
    uint32_t mBlueMask = 0;
    int32_t mRedBits = 0;
    int32_t mGreenBits = 0;
    int32_t mBlueBits = 0;
    int32_t mRedShift = 0;
    int32_t mGreenShift = 0;
    int32_t mBlueShift = 0;
    const uint32_t* mRedAddTable = nullptr;
    const uint32_t* mGreenAddTable = nullptr;
    const uint32_t* mBlueAddTable = nullptr;
};

/// The platform's graphics driver: the screen image every frame is drawn into, the render devices, the display size
/// and the present. The application driver makes it once the view exists; the application then holds it. Through
/// its `IRenderDeviceSource` base the drawing contexts find its devices.
class IGraphicsDriver : public IRenderDeviceSource {
public:
    virtual ~IGraphicsDriver() = default;

    /// True when drawing goes through a 3D device; device images then keep render targets on the device.
    virtual bool IsAccelerated() = 0;
    /// Counts display changes; an image surface made under another count is thrown away.
    virtual int GetDisplayChangeCount() = 0;
    /// Bit 0x10 forbids alpha meshes.
    virtual int GetRenderModeFlags() = 0;
    virtual void SetRenderModeFlags(int flags) = 0;
    /// A notice from every device image's constructor; nothing needs it here.
    virtual void AddDeviceImage(DeviceImage* image) { (void)image; }
    /// A notice from every device image's destructor.
    virtual void OnImageDeleted(DeviceImage* image) = 0;
    /// Notices of image, display and present events, each with a code of the platform's own; a driver takes what
    /// it needs of them.
    virtual void OnImageEvent(int event) = 0;
    virtual bool ReleaseImageData(Image* image) = 0;
    /// The image that stands for the screen; the application's native-data release skips it.
    virtual Image* GetScreenImage() = 0;
    virtual bool IsOpenGLES20() = 0;
    virtual void OnDisplayEvent(int event) = 0;
    virtual bool Present() = 0;
    virtual void OnPresentEvent(int event) = 0;
    virtual bool IsDisplayReady() = 0;
    /// A software surface for a device image, owned by the caller, or null.
    virtual DeviceSurface* CreateImageSurface(DeviceImage* image) = 0;
    virtual NativeDisplay* GetNativeDisplay() = 0;
    virtual Ratio GetAspectRatio() = 0;
    virtual int GetDisplayWidth() = 0;
    virtual int GetDisplayHeight() = 0;
    virtual CritSect& GetMeshLock() = 0;
    virtual Mesh* CreateMesh(const std::string& name, int flags) = 0;
    /// Notices from every mesh's constructor and destructor.
    virtual void OnMeshCreated(Mesh* mesh) { (void)mesh; }
    virtual void OnMeshDeleted(Mesh* mesh) = 0;
    virtual void OnMeshPieceDeleted(MeshPiece* piece) = 0;
};

/// The platform's audio: it makes the sound manager and the music interface.
class IAudioDriver {
public:
    virtual ~IAudioDriver() = default;
    virtual bool Init() = 0;
    /// A new sound manager; the application holds it and deletes it just before this driver.
    virtual SoundManager* CreateSoundManager() = 0;
    /// A new music interface for the application; held and deleted like the sound manager.
    virtual MusicInterface* CreateMusicInterface(KavoAppBase* app) = 0;
};

/// One game controller. Its queries answer the state of the last update.
class IGamepad {
public:
    virtual ~IGamepad() = default;
    virtual bool IsConnected() = 0;
    /// 0 to 3.
    virtual int GetIndex() = 0;
    /// The pressed buttons as bits; 0 with none pressed.
    virtual int GetButtons() = 0;
    /// The sticks' and triggers' positions; 0 at rest.
    virtual int GetLeftStickX() = 0;
    virtual int GetLeftStickY() = 0;
    virtual int GetRightStickX() = 0;
    virtual int GetRightStickY() = 0;
    virtual int GetTriggers() = 0;
    /// The pad's rumble strength and its player light.
    virtual void SetRumble(int strength) = 0;
    virtual void SetPlayerLight(int player) = 0;
};

/// Game controllers: events reach the widget manager through the application.
class IGamepadDriver {
public:
    /// Pads are numbered 0 to 3.
    static constexpr int kMaxGamepads = 4;

    virtual ~IGamepadDriver() = default;
    /// Makes the pads; true when it could.
    virtual bool InitGamepads(KavoAppBase* app) = 0;
    /// The pad of an index 0-3; none before `InitGamepads` and for any other index.
    virtual IGamepad* GetGamepad(int index) = 0;
    /// Once per update step.
    virtual void UpdateGamepads() = 0;
};

/// Decoding of the resource bundle's streamed data: framework/resources/ResStreamsDriver.h.
class IResStreamsDriver;

class ProfileManager;
class FrameworkProfile;

/// Player profiles on the platform's storage. The driver makes no profile objects itself: it asks the
/// application's framework profile manager for them (framework/app/ProfileManager.h).
class IProfileDriver {
public:
    virtual ~IProfileDriver() = default;
    /// Reads the stored list; false, reading nothing, while the application has no framework profile manager.
    virtual bool Init() = 0;
    virtual void Update() = 0;
    virtual int GetNumProfiles() = 0;
    /// The index-th profile in name order (0 or less: the first), marked used; none past the end.
    virtual FrameworkProfile* GetProfileByIndex(int index) = 0;
    virtual FrameworkProfile* GetProfileByName(const std::wstring& name) = 0;
    virtual FrameworkProfile* GetAnyProfile() = 0;
    /// None when the name is taken, in any letter case.
    virtual FrameworkProfile* AddProfile(const std::wstring& name) = 0;
    virtual bool DeleteProfile(const std::wstring& name) = 0;
    virtual bool RenameProfile(const std::wstring& oldName, const std::wstring& newName) = 0;
    /// Empties the list without telling or deleting the profiles.
    virtual void ClearProfiles() = 0;
};

class Buffer;

/// One container of saved games and the outcome of the operations run through it. Its flags are only ever set.
class ISaveGameContext {
public:
    virtual ~ISaveGameContext() = default;
    virtual FrameworkProfile* GetOwner() = 0;
    virtual const std::string& GetContainerName() = 0;
    /// The file last loaded or saved through the context.
    virtual const std::string& GetFileName() = 0;
    virtual bool IsBusy() = 0;
    virtual bool IsCancelled() = 0;
    virtual bool IsCorrupt() = 0;
    virtual void Cancel() = 0;
    virtual bool HasFailed() = 0;
    virtual bool HasSucceeded() = 0;
    /// What a load read.
    virtual Buffer& GetData() = 0;
    virtual void SetTitle(const std::wstring& title) = 0;
    virtual const std::wstring& GetTitle() = 0;
    virtual void SetDescription(const std::wstring& description) = 0;
    virtual const std::wstring& GetDescription() = 0;
    virtual void SetDetails(const std::string& details) = 0;
    virtual const std::string& GetDetails() = 0;
    /// Deletes the context.
    virtual void Release() = 0;
};

/// Saved games on the platform's storage, one container per owner and name.
class ISaveGameDriver {
public:
    virtual ~ISaveGameDriver() = default;
    virtual bool Init() = 0;
    virtual void Update() = 0;
    /// A new context; the caller releases it.
    virtual ISaveGameContext* CreateContext(FrameworkProfile* owner, const std::string& containerName, int slots,
                                            int flags) = 0;
    virtual bool LoadGame(ISaveGameContext* context, const std::string& fileName, bool flag) = 0;
    virtual bool SaveGame(ISaveGameContext* context, const std::string& fileName, const Buffer& data) = 0;
    virtual bool DeleteGame(ISaveGameContext* context, const std::string& fileName) = 0;
    virtual bool DeleteAllGames(ISaveGameContext* context) = 0;
};

/// HTTP requests and the network's reachability: framework/app/HttpDriver.h.
class IHttpDriver;

/// What the diagnostics driver can watch: an instruction, or the bytes at an address as they are read or written.
enum class WatchKind : uint32_t {
    Breakpoint = 0,
    LoadsAndStores = 1,
    Stores = 2,
};

/// One placed watchpoint or breakpoint, as `AddWatch` hands it out; the driver's own record.
struct WatchRequest;

/// Diagnostics: platform and device texts, the device identifier, call stacks and hardware watchpoints.
class IDiagDriver {
public:
    /// The kinds of `GetInfo`.
    enum class InfoKind : int {
        SystemVersion = 0,
        Machine = 1,
        DeviceIdentifier = 2,
    };

    virtual ~IDiagDriver() = default;
    virtual bool InitDiag() = 0;
    /// Once per update step.
    virtual void UpdateDiag() = 0;
    /// The text of a kind, in a buffer the next query overwrites; none for a kind the driver does not know.
    virtual const char* GetInfo(int kind) = 0;
    /// As `GetInfo`, but an empty text where that has none.
    virtual const char* GetInfoText(int kind) = 0;
    /// Watches `size` bytes (1, 2, 4 or 8) at `address` on the calling thread; none when every slot is taken or the
    /// system refuses.
    virtual WatchRequest* AddWatch(WatchKind kind, uintptr_t address, uint32_t size) = 0;
    /// Takes a watch away and frees it; false for none.
    virtual bool RemoveWatch(WatchRequest* request) = 0;
    /// The caller's return addresses, innermost first, at most `maximum`; the count stored. `addresses` may be
    /// null to count only.
    virtual int CaptureBacktrace(uintptr_t* addresses, int maximum) = 0;
    /// The function name of each address into `texts` (as many as `count`); false when nothing can be named.
    virtual bool SymbolizeBacktrace(const uintptr_t* addresses, int count, std::string* texts) = 0;
};

struct LeaderboardResult;

/// One window of ranked entries asked of the platform's leaderboards; polled until it completes or fails.
class ILeaderboardRequest {
public:
    virtual ~ILeaderboardRequest() = default;
    virtual bool IsComplete() const = 0;
    virtual bool IsFailed() const = 0;
    /// Hands the window over once complete.
    virtual void TakeResult(LeaderboardResult& result) = 0;
};

/// The platform's leaderboards.
class ILeaderboardDriver {
public:
    virtual ~ILeaderboardDriver() = default;
    /// Asks for `size` entries of a leaderboard from `start` on; none when the platform has no leaderboards.
    virtual std::unique_ptr<ILeaderboardRequest> RequestWindow(const std::string& name, int64_t value, int kind,
                                                               int start, int size) = 0;
    virtual bool InitLeaderboards() = 0;
    /// Every update of the leaderboard screen's score table.
    virtual void UpdateLeaderboards() = 0;
    virtual void SelectLeaderboard(int leaderboard) = 0;
    virtual int GetScoreCount() = 0;
    virtual int GetMaxScores() = 0;
    virtual int GetPlayerRank() = 0;
    virtual int GetPlayerScore() = 0;
};

/// The platform's achievements.
class IAchievementDriver {
public:
    virtual ~IAchievementDriver() = default;
    virtual bool InitAchievements() = 0;
    /// Once per update step.
    virtual void UpdateAchievements() = 0;
    virtual int GetEarnedCount() = 0;
    virtual int GetTotalCount() = 0;
};

// ---- Factories (framework/platform/ios) -------------------------------------------------------------------------

/// The application driver for `app`; the application owns it.
IAppDriver* CreateAppDriver(KavoAppBase* app);

/// The platform's audio driver for `app`; the application owns it.
IAudioDriver* CreateAudioDriver(KavoAppBase* app);

/// The platform's gamepad, diagnostics, leaderboard and achievement drivers; the application owns each.
IGamepadDriver* CreateGamepadDriver();
IDiagDriver* CreateDiagDriver();
ILeaderboardDriver* CreateLeaderboardDriver();
IAchievementDriver* CreateAchievementDriver();

/// The text the build stamps into the program: the build number as eight decimal digits, then the build date.
/// Unstamped, eight zeros and a marker.
std::string GetBuildText();

}  // namespace Kavo
