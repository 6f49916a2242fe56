#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {

class Widget;
class WidgetManager;

/// A node of the widget tree that holds children: every widget, and the widget manager at the root. Children stay
/// in ascending priority, a new one after its equals, and are drawn and updated in that order; the last one is
/// the topmost. A container does not own its children: whoever made a widget deletes it, and a widget's
/// destructor takes it out of its parent.
///
/// Any call a pass makes may add, remove or delete widgets, the running one included. The passes walk children
/// with a ChildWalk, which the container keeps in step with every change, so a removed widget gets no further
/// call in that pass and nothing is visited twice.
class WidgetContainer {
public:
    /// Walks a container's children in order, keeping its place however the children change. Walks nest: a
    /// walk over a child's children names the walk over the child's siblings as its outer walk, so that it can
    /// tell when the child, or any container above it, has left the tree.
    class ChildWalk {
    public:
        ChildWalk(WidgetContainer& owner, const ChildWalk* outer);
        ~ChildWalk();
        ChildWalk(const ChildWalk&) = delete;
        ChildWalk& operator=(const ChildWalk&) = delete;

        /// The next child not yet visited by this walk; null at the end, or once the owner is gone.
        Widget* Next();
        /// True while the child Next gave last is still in place, and so is every enclosing walk's child.
        bool CurrentStillHere() const;

    private:
        friend class WidgetContainer;

        WidgetContainer* mOwner;  // null once the owner is destroyed
        const ChildWalk* mOuter;
        ChildWalk* mNextInOwner = nullptr;  // the owner's other walks
        Widget* mCurrent = nullptr;         // the child Next gave last
        size_t mNext = 0;                   // index of the next child to look at
        uint64_t mStamp;                    // marks the children this walk has given out
        bool mCurrentRemoved = false;
    };

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    /// Detaches the children that are left, without deleting them.
    virtual ~WidgetContainer();

    // ---- Tree ---------------------------------------------------------------------------------------------------

    /// Inserts the widget after the last child of equal or lower priority. A widget that has a parent moves here;
    /// adding a container's own ancestor, or null, does nothing.
    virtual void AddWidget(Widget* widget);
    /// Unlinks a child without deleting it; the manager forgets it and everything inside it. Not a child:
    /// nothing happens.
    virtual void RemoveWidget(Widget* widget);
    bool HasWidget(const Widget* widget) const;
    /// Removes every child; deletes them only with doDelete, and empties the children first only with recursive.
    virtual void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    const std::vector<Widget*>& GetChildren() const { return mWidgets; }

    /// Moves a child behind the last child of equal or lower priority, so it is drawn last among its equals.
    void BringToFront(Widget* widget);
    /// Moves a child right after another of this container's children (drawn just above it), whatever their
    /// priorities.
    void PutInFront(Widget* widget, Widget* refWidget);
    /// Puts a child back in its priority place, after a change of its priority.
    void ReinsertByPriority(Widget* widget);

    /// True when the other node is this one or lies inside it.
    bool Contains(const WidgetContainer* other) const;

    // ---- Redrawing ----------------------------------------------------------------------------------------------

    /// Marks this node for redrawing; the mark travels up to the manager.
    virtual void MarkDirty();
    /// Marks a child for redrawing and passes the mark up.
    virtual void MarkDirty(WidgetContainer* child);
    /// Marks this node and everything inside it.
    virtual void MarkAllDirty();

    // ---- Geometry -----------------------------------------------------------------------------------------------

    TRect<int32_t> GetRect() const { return TRect<int32_t>(mX, mY, mWidth, mHeight); }
    /// The position in the manager's coordinates: the sum of the positions up to the root.
    TPoint<int32_t> GetAbsPos() const;
    /// The parent container, or null at the root and for a widget outside any tree.
    virtual WidgetContainer* GetParentContainer() const { return nullptr; }

    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mDirty = false;
    WidgetManager* mWidgetManager = nullptr;  // of the tree this node is in; null outside one

protected:
    /// Links a widget as a child at a position without the checks of AddWidget.
    void InsertChild(Widget* widget, size_t index);
    /// Unlinks the child at a position. A detaching removal counts as the child leaving, wherever it stands by
    /// then; a move within the container does not.
    void EraseChild(size_t index, bool detaching);
    /// The index at which a widget of this priority goes: after every child of equal or lower priority.
    size_t PriorityIndex(int32_t priority) const;
    size_t IndexOf(const Widget* widget) const;

private:
    std::vector<Widget*> mWidgets;
    ChildWalk* mWalks = nullptr;  // the walks now running over the children
    // The last walk that visited this node as a child. It sits beside the children and just before a widget's
    // flags, so that a pass over a widget touches as few cache lines as it can.
    uint64_t mWalkStamp = 0;
};

}  // namespace Kavo
