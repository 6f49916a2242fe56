#pragma once

#include <cstdint>

namespace Kavo {

/// Told when the player taps a line of a list. The list never selects on its own: the listener decides, usually
/// by calling SetSelect. Every operation does nothing by default.
class ListListener {
public:
    ListListener() = default;
    virtual ~ListListener() = default;

    /// A tap on a line; touches always count one click.
    virtual void ListClicked(int32_t listId, int32_t line, int32_t clickCount) {
        (void)listId;
        (void)line;
        (void)clickCount;
    }
    /// For an owner that closes a list and tells its listener; no list calls it.
    virtual void ListClosed(int32_t listId) { (void)listId; }
    /// For an owner that follows the line under the finger; no list calls it (the list keeps its highlight to
    /// itself).
    virtual void ListHiliteChanged(int32_t listId, int32_t oldIndex, int32_t newIndex) {
        (void)listId;
        (void)oldIndex;
        (void)newIndex;
    }

protected:
    ListListener(const ListListener&) = default;
    ListListener& operator=(const ListListener&) = default;
};

}  // namespace Kavo
