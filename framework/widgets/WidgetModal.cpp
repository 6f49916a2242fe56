/*
 * Keeps a stack of modal levels in which each entry saves the modal widget, focus and flag change
 * that were current before it. Adding pushes an entry and removing restores from one, while a
 * per-widget level count and manager pointer tell a dying widget whether it must be taken out of
 * the stack. The flag queries work out from tree position whether the current level's change
 * applies to a widget.
 */
#include <algorithm>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

// The widget manager's modal stack, and what it does to the flags of the widgets below the base modal widget.

namespace Kavo {

void WidgetManager::AddBaseModal(Widget* widget, const FlagsMod& belowFlags) {
    if (widget == nullptr) return;
    if (widget->mModalManager != nullptr && widget->mModalManager != this) return;

    // Saved before the members below are overwritten. One widget may be pushed repeatedly, hence a
    // count rather than a flag.
    mModalLevels.push_back({widget, mBaseModalWidget, mFocusWidget, mBelowModalFlagsMod});
    widget->mModalManager = this;
    ++widget->mModalLevels;
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = belowFlags;
    // A dialog that already focused a box of its own keeps that focus.
    if (mFocusWidget == nullptr || !widget->Contains(mFocusWidget)) SetFocus(widget);
}

void WidgetManager::RemoveBaseModal(Widget* widget) {
    const auto level = std::find_if(mModalLevels.rbegin(), mModalLevels.rend(),
                                    [&](const ModalLevel& l) { return l.mWidget == widget; });
    if (widget == nullptr || level == mModalLevels.rend()) return;

    // Copied because the pop destroys the entry.
    const ModalLevel restored = *level;
    // Levels above the match go too: with A, B, C stacked, removing B gives index 1, so only A
    // stays.
    PopModalLevelsTo(static_cast<size_t>(mModalLevels.rend() - level) - 1);
    mBaseModalWidget = restored.mPrevModal;
    mBelowModalFlagsMod = restored.mPrevFlags;
    // Last, since focus callbacks may call back into the manager and should find the modal state
    // already restored.
    SetFocus(restored.mPrevFocus);
}

void WidgetManager::PopModalLevelsTo(size_t index) {
    while (mModalLevels.size() > index) {
        Widget* widget = mModalLevels.back().mWidget;
        mModalLevels.pop_back();
        if (--widget->mModalLevels == 0) widget->mModalManager = nullptr;
    }
}

void WidgetManager::ForgetModal(Widget* widget) {
    while (widget->mModalLevels > 0) {
        const auto found = std::find_if(mModalLevels.rbegin(), mModalLevels.rend(),
                                        [&](const ModalLevel& l) { return l.mWidget == widget; });
        if (found == mModalLevels.rend()) break;
        const size_t index = static_cast<size_t>(mModalLevels.rend() - found) - 1;
        if (index + 1 == mModalLevels.size()) {
            RemoveBaseModal(widget);
            continue;
        }
        // A level in the middle of the stack: the level above it now gives back what this one would have.
        ModalLevel& above = mModalLevels[index + 1];
        // The level above had saved the dying widget as its previous modal, and would otherwise
        // restore a dangling pointer.
        above.mPrevModal = mModalLevels[index].mPrevModal;
        above.mPrevFlags = mModalLevels[index].mPrevFlags;
        if (above.mPrevFocus == nullptr) above.mPrevFocus = mModalLevels[index].mPrevFocus;
        mModalLevels.erase(mModalLevels.begin() + static_cast<std::ptrdiff_t>(index));
        --widget->mModalLevels;
    }
    widget->mModalLevels = 0;
    widget->mModalManager = nullptr;
}

bool WidgetManager::IsBelowModal(const Widget* widget) const {
    if (mBaseModalWidget == nullptr || widget == nullptr || widget->mWidgetManager != this) return false;
    if (mBaseModalWidget->Contains(widget)) return false;
    // A modal widget outside this tree leaves the whole tree below it; its own containers are
    // drawn before it.
    if (mBaseModalWidget->mWidgetManager != this || widget->Contains(mBaseModalWidget)) return true;

    // Neither lies inside the other: below when its branch comes first under the nearest common ancestor.
    const WidgetContainer* widgetBranch = widget;
    for (const WidgetContainer* parent = widget->GetParentContainer(); parent != nullptr;
         widgetBranch = parent, parent = parent->GetParentContainer()) {
        if (!parent->Contains(mBaseModalWidget)) continue;
        const WidgetContainer* modalBranch = mBaseModalWidget;
        while (modalBranch->GetParentContainer() != parent) modalBranch = modalBranch->GetParentContainer();
        // Children are in drawing order, so whichever branch is met first is the lower one.
        for (const Widget* child : parent->GetChildren()) {
            if (child == widgetBranch) return true;
            if (child == modalBranch) return false;
        }
        return false;
    }
    return false;
}

uint32_t WidgetManager::GetEffectiveFlags(const Widget* widget) const {
    if (mBaseModalWidget == nullptr || !IsBelowModal(widget)) return widget->mWidgetFlags;
    // For example, default flags 47 under the default change, which removes 24, become 39.
    return mBelowModalFlagsMod.Apply(widget->mWidgetFlags);
}

}  // namespace Kavo
