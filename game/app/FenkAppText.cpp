/*
 * Builds display texts by fetching a pattern from the string table and filling its tokens or
 * format fields with numbers worked out here. The money text is assembled in the caller's string
 * so that its storage can be reused. The last method answers a dialog query through the
 * application.
 */
#include <algorithm>

#include "framework/foundation/Format.h"
#include "framework/foundation/StringUtils.h"
#include "game/app/FenkApp.h"
#include "game/engine/StringTable.h"
#include "game/engine/TextStyles.h"

// The texts the game builds from its string table.

namespace {

constexpr int32_t kLevelsPerArea = 10;
constexpr int32_t kAreaCount = 6;
/// Coins are kept in tens: a coin shows as ten of the currency.
constexpr int32_t kCurrencyPerCoin = 10;

}  // namespace

TextStyleTable& FenkApp::GetTextStyleTable() {
    return ::GetTextStyleTable();
}

std::wstring FenkGameState::Pluralize(int32_t count, const std::wstring& oneKey, const std::wstring& countKey) {
    // Zero and negative counts take the counted text; 1 alone has its own key.
    if (count == 1) return StringTable::Translate(oneKey);
    return ReplaceTokenWithInt(StringTable::Translate(countKey), L"{COUNT}", count);
}

std::wstring FenkGameState::GetStageString(int32_t level) const {
    // Subtracting 1 first keeps a tenth level in its own area: level 10 gives area 1, sub-level
    // 10, and level 11 gives area 2, sub-level 1. The area stops at 6, so beyond level 60 the
    // sub-level keeps growing: level 61 gives 6 and 11.
    const int32_t area = std::clamp((level - 1) / kLevelsPerArea + 1, 1, kAreaCount);
    const int32_t subLevel = level - kLevelsPerArea * area + kLevelsPerArea;
    const std::wstring format = StringTable::Translate(L"[STAGE_STRING]");
    return Kavo::FormatWString(format.c_str(), area, subLevel);
}

std::wstring FenkGameState::GetFlagsCompletedString(int32_t flags) const {
    // The sentence and the count inside it are chosen separately, so a language can change both
    // for a single flag.
    const std::wstring text = StringTable::Translate(flags == 1 ? L"[FLAGS_COMPLETED]" : L"[FLAGS_COMPLETED_PLURAL]");
    return ReplaceTokenWithString(text, L"{FLAGS}", Pluralize(flags, L"[ONE_FLAG]", L"[COUNT_FLAGS]"));
}

std::wstring FenkGameState::GetMoneyString(int32_t coins) const {
    std::wstring text;
    FormatMoneyString(coins, text);
    return text;
}

void FenkGameState::FormatMoneyString(int32_t coins, std::wstring& out) const {
    // The symbol and the amount are put together in texts kept with their room, one per thread.
    thread_local std::wstring symbol;
    thread_local std::wstring amountText;
    StringTable::TranslateInto(L"[CURRENCY_STRING]", out);
    StringTable::TranslateInto(L"[CURRENCY_SYMBOL]", symbol);
    ReplaceTokenInPlace(out, L"{CURRENCY_SYMBOL}", symbol);
    // The product is taken in 64 bits and capped: 300,000,000 coins would make 3,000,000,000,
    // which is shown as 2,147,483,647.
    const int64_t amount = static_cast<int64_t>(coins) * kCurrencyPerCoin;
    // The number is appended, so the text left by the previous call on this thread must go first.
    amountText.clear();
    Kavo::AppendIntWithSeparators(static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX)), amountText);
    ReplaceTokenInPlace(out, L"{AMOUNT}", amountText);
}

bool FenkApp::IsDialogOpen(int32_t dialogId) const {
    return const_cast<FenkApp*>(this)->GetDialog(dialogId) != nullptr;
}
