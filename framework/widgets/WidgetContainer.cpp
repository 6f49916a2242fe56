#include "framework/widgets/WidgetContainer.h"

#include <algorithm>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

namespace {

// Every walk gets a stamp of its own, so a child that moves behind a running walk is not visited twice. The
// passes run on the main thread only.
uint64_t gLastWalkStamp = 0;

}  // namespace

// ---- ChildWalk ----------------------------------------------------------------------------------------------------

WidgetContainer::ChildWalk::ChildWalk(WidgetContainer& owner, const ChildWalk* outer)
    : mOwner(&owner), mOuter(outer), mNextInOwner(owner.mWalks), mStamp(++gLastWalkStamp) {
    owner.mWalks = this;
}

WidgetContainer::ChildWalk::~ChildWalk() {
    if (mOwner == nullptr) return;
    for (ChildWalk** link = &mOwner->mWalks; *link != nullptr; link = &(*link)->mNextInOwner) {
        if (*link == this) {
            *link = mNextInOwner;
            return;
        }
    }
}

Widget* WidgetContainer::ChildWalk::Next() {
    mCurrentRemoved = false;
    mCurrent = nullptr;
    if (mOwner == nullptr) return nullptr;
    while (mNext < mOwner->mWidgets.size()) {
        Widget* child = mOwner->mWidgets[mNext++];
        if (child->mWalkStamp == mStamp) continue;
        child->mWalkStamp = mStamp;
        mCurrent = child;
        return child;
    }
    return nullptr;
}

bool WidgetContainer::ChildWalk::CurrentStillHere() const {
    for (const ChildWalk* walk = this; walk != nullptr; walk = walk->mOuter) {
        if (walk->mOwner == nullptr || walk->mCurrentRemoved) return false;
    }
    return true;
}

// ---- Tree ---------------------------------------------------------------------------------------------------------

WidgetContainer::~WidgetContainer() {
    for (ChildWalk* walk = mWalks; walk != nullptr; walk = walk->mNextInOwner) walk->mOwner = nullptr;
    mWalks = nullptr;
    // Whatever is left has already left the manager (the manager and every widget detach their subtree first);
    // only the parent links remain to be cut.
    for (Widget* child : mWidgets) child->mParent = nullptr;
    mWidgets.clear();
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (widget == nullptr || widget->Contains(this)) return;
    if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
    // The old parent's RemoveWidget may refuse; a widget stays in one container.
    if (widget->mParent != nullptr) return;

    InsertChild(widget, PriorityIndex(widget->mPriority));
    widget->mParent = this;
    if (mWidgetManager != nullptr) mWidgetManager->AdoptSubtree(widget);
    MarkDirty(widget);
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    const size_t index = IndexOf(widget);
    if (index == mWidgets.size()) return;

    EraseChild(index, true);
    widget->mParent = nullptr;
    if (mWidgetManager != nullptr) mWidgetManager->DisownSubtree(widget);
    // What was drawn there is gone whatever this container's own mark-dirty flag says.
    WidgetContainer::MarkDirty();
}

bool WidgetContainer::HasWidget(const Widget* widget) const {
    return IndexOf(widget) != mWidgets.size();
}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive) {
    // A snapshot, since a removal or a destructor may take other children too; only pointers still among the
    // children are touched, and a removed one is never dereferenced.
    const std::vector<Widget*> snapshot = mWidgets;
    for (Widget* child : snapshot) {
        if (!HasWidget(child)) continue;
        if (recursive) child->RemoveAllWidgets(doDelete, true);
        if (!HasWidget(child)) continue;
        RemoveWidget(child);
        if (doDelete) delete child;
    }
}

void WidgetContainer::BringToFront(Widget* widget) {
    // The priority place is already behind every equal.
    ReinsertByPriority(widget);
}

void WidgetContainer::PutInFront(Widget* widget, Widget* refWidget) {
    if (widget == refWidget) return;
    const size_t index = IndexOf(widget);
    if (index == mWidgets.size() || !HasWidget(refWidget)) return;
    EraseChild(index, false);
    InsertChild(widget, IndexOf(refWidget) + 1);
    MarkDirty(widget);
}

void WidgetContainer::ReinsertByPriority(Widget* widget) {
    const size_t index = IndexOf(widget);
    if (index == mWidgets.size()) return;
    EraseChild(index, false);
    InsertChild(widget, PriorityIndex(widget->mPriority));
    MarkDirty(widget);
}

bool WidgetContainer::Contains(const WidgetContainer* other) const {
    for (const WidgetContainer* node = other; node != nullptr; node = node->GetParentContainer()) {
        if (node == this) return true;
    }
    return false;
}

void WidgetContainer::InsertChild(Widget* widget, size_t index) {
    mWidgets.insert(mWidgets.begin() + static_cast<std::ptrdiff_t>(index), widget);
    for (ChildWalk* walk = mWalks; walk != nullptr; walk = walk->mNextInOwner) {
        if (index < walk->mNext) ++walk->mNext;
    }
}

void WidgetContainer::EraseChild(size_t index, bool detaching) {
    // The running child is known by identity, not by place: it may have been moved behind the walk first.
    const Widget* erased = mWidgets[index];
    mWidgets.erase(mWidgets.begin() + static_cast<std::ptrdiff_t>(index));
    for (ChildWalk* walk = mWalks; walk != nullptr; walk = walk->mNextInOwner) {
        if (detaching && walk->mCurrent == erased) walk->mCurrentRemoved = true;
        if (index < walk->mNext) --walk->mNext;
    }
}

size_t WidgetContainer::PriorityIndex(int32_t priority) const {
    const auto after = std::upper_bound(mWidgets.begin(), mWidgets.end(), priority,
                                        [](int32_t p, const Widget* child) { return p < child->mPriority; });
    return static_cast<size_t>(after - mWidgets.begin());
}

size_t WidgetContainer::IndexOf(const Widget* widget) const {
    return static_cast<size_t>(std::find(mWidgets.begin(), mWidgets.end(), widget) - mWidgets.begin());
}

// ---- Redrawing and geometry ---------------------------------------------------------------------------------------

void WidgetContainer::MarkDirty() {
    WidgetContainer* parent = GetParentContainer();
    if (parent != nullptr) {
        parent->MarkDirty(this);
    } else {
        mDirty = true;
    }
}

void WidgetContainer::MarkDirty(WidgetContainer* child) {
    child->mDirty = true;
    // Up to the root without asking the ancestors' own mark-dirty flags: they govern marks of their own.
    WidgetContainer::MarkDirty();
}

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : mWidgets) child->MarkAllDirty();
}

TPoint<int32_t> WidgetContainer::GetAbsPos() const {
    TPoint<int32_t> position(mX, mY);
    for (const WidgetContainer* node = GetParentContainer(); node != nullptr; node = node->GetParentContainer()) {
        position.x += node->mX;
        position.y += node->mY;
    }
    return position;
}

}  // namespace Kavo
