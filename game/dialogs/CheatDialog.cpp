/*
 * Turns a typed level code into a change of game mode or player level. The box opens with the code
 * of the current mode or level, AllowChar filters what is typed, and the return key sends the
 * application an ok answer. ApplyLevelCode parses the text and either makes the change or opens a
 * second box saying the code is invalid. The dialog creates and deletes the text box itself; the
 * manager calls only attach and detach it.
 */
#include "game/dialogs/CheatDialog.h"

#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/dialogs/LevelCode.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Comes to 2035, which EditEntered hands to DialogButtonHandler in place of a press on ok.
constexpr int32_t kAnswerOk = 2000 + CheatDialog::kDialogId;
constexpr int32_t kFirstLevel = 1;

}  // namespace

CheatDialog::CheatDialog(FenkApp* app)
    : FenkDialog(app, nullptr, kDialogId, true, L"CHEAT", L"Enter New Level:", L"", FenkDialogButtons::OkCancel) {
    mCenterLines = false;
    mEditWidget = CreateEditWidget(kEditId, this, this);
    mEditWidget->mMaxChars = kMaxChars;
    mEditWidget->SetFont(FONT_ONDRELVOSK16);
    mEditWidget->mLayoutCoordinates = true;
    mEditWidget->SetText(InitialText());
    // The base constructor has already sized the dialog, but before the text box existed. This
    // second pass ends in Resize, which gives the box its place.
    CalcSize(CheatDialogExtraSize.x, CheatDialogExtraSize.y, 0);
}

CheatDialog::~CheatDialog() {
    delete mEditWidget;
}

std::wstring CheatDialog::InitialText() const {
    if (mApp == nullptr) return L"";
    // A mode numbered 12 gives C12.
    if (mApp->mGameMode != GameMode::Adventure) return L"C" + std::to_wstring(ModeNumber(mApp->mGameMode));
    const int32_t level = mApp->mPlayerInfo != nullptr ? mApp->mPlayerInfo->GetLevel() : kFirstLevel;
    const std::wstring stage = mApp->GetStageString(level);
    return mApp->HasFinishedAdventure() ? L"F" + stage : stage;
}

void CheatDialog::AddedToManager(Kavo::WidgetManager* manager) {
    FenkDialog::AddedToManager(manager);
    AddWidget(mEditWidget);
    if (manager != nullptr) manager->SetFocus(mEditWidget);
}

void CheatDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    FenkDialog::RemovedFromManager(manager);
    RemoveWidget(mEditWidget);
}

void CheatDialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    FenkDialog::Resize(x, y, width, height);
    if (mEditWidget == nullptr) return;
    // CheatDialogEditBox.y counts up from the dialog's bottom edge, and its width is what is taken
    // off the room between the insets, not the box's own width.
    mEditWidget->Resize(mBackgroundInsets.mLeft + CheatDialogEditBox.x, height - CheatDialogEditBox.y,
                        width - mBackgroundInsets.mLeft - mBackgroundInsets.mRight - CheatDialogEditBox.width,
                        CheatDialogEditBox.height);
}

void CheatDialog::Draw(Kavo::Graphics* g) {
    FenkDialog::Draw(g);
    DrawEditBox(g, mEditWidget);
}

int32_t CheatDialog::GetPreferredHeight(int32_t width) {
    return Kavo::Dialog::GetPreferredHeight(width) + kExtraPreferredHeight;
}

void CheatDialog::EditEntered(int32_t /*id*/, const std::wstring& /*text*/) {
    if (mApp != nullptr) mApp->DialogButtonHandler(kAnswerOk);
}

bool CheatDialog::AllowChar(int32_t /*id*/, wchar_t character) {
    if (character >= L'0' && character <= L'9') return true;
    return character == L'-' || character == L'C' || character == L'c' || character == L'F' || character == L'f';
}

// Without a player a level code is refused like an unreadable one. A refusal leaves the mode and
// the profile as they were.
bool CheatDialog::ApplyLevelCode() {
    if (mApp == nullptr) return false;
    const LevelCode code = ParseLevelCode(mEditWidget->GetText());
    if (code.kind == LevelCode::Kind::Mode) {
        mApp->mGameMode = static_cast<GameMode>(code.value);
        return true;
    }
    // A level code needs a player whose level it sets.
    if (code.kind == LevelCode::Kind::Level && mApp->mPlayerInfo != nullptr) {
        mApp->mGameMode = GameMode::Adventure;
        mApp->mPlayerInfo->SetLevel(code.value);
        mApp->mPlayerInfo->adventureCompletions = code.finished;
        mApp->SaveProfileAndReport();
        return true;
    }
    mApp->DoDialog(kInvalidCodeDialogId, true, L"Enter Level",
                   L"Invalid Level. Do 'number' or 'area-subarea' or 'Cnumber' or 'Farea-subarea'.", L"OK",
                   FenkDialogButtons::Footer);
    return false;
}
