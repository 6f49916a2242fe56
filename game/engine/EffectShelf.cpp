#include "game/engine/EffectShelf.h"

#include <array>
#include <bit>
#include <cstdint>
#include <mutex>

namespace effect_shelf {

namespace {

constexpr size_t kSmallestClassBytes = 64;
constexpr size_t kClassCount = 48;
constexpr size_t kLargestClassBytes = size_t{1} << (kClassCount - 1);
/// A class's first stock is this many bytes of blocks (one block at least).
constexpr size_t kFirstStockBytes = 32 * 1024;
/// Room before a stock's first block, for the link to the stock made before it; keeps the blocks aligned.
constexpr size_t kStockHeaderBytes = 16;

/// A shelved block holds the link to the next one of its class in its first bytes.
struct Shelved {
    Shelved* next;
};

/// The head of one stock: many blocks of one class taken from the heap at once.
struct Stock {
    Stock* previous;
};

struct SizeClass {
    Shelved* head = nullptr;
    size_t made = 0;  // blocks of this class ever stocked
};

struct Shelf {
    std::mutex lock;
    std::array<SizeClass, kClassCount> classes{};
    Stock* stocks = nullptr;  // every stock, held for the program's life
    size_t shelved = 0;
};

Shelf& TheShelf() {
    static auto* shelf = new Shelf;  // never freed: arrays may be given back during static destruction
    return *shelf;
}

/// The class of a block of `bytes`, and the bytes every block of that class holds.
size_t ClassOf(size_t bytes, size_t& classBytes) {
    classBytes = std::bit_ceil(bytes < kSmallestClassBytes ? kSmallestClassBytes : bytes);
    return static_cast<size_t>(std::countr_zero(classBytes));
}

/// Stocks a class that has run dry with as many blocks again as it has made so far, in one piece of the heap, as a
/// growing array would: a fight that needs more arrays than ever before asks the heap a few times, not per array.
void Restock(Shelf& shelf, SizeClass& sizeClass, size_t classBytes) {
    const size_t first = classBytes < kFirstStockBytes ? kFirstStockBytes / classBytes : 1;
    const size_t count = sizeClass.made > first ? sizeClass.made : first;
    auto* bytes = static_cast<std::byte*>(::operator new(kStockHeaderBytes + count * classBytes));
    shelf.stocks = ::new (bytes) Stock{shelf.stocks};
    for (size_t i = count; i-- > 0;) {
        std::byte* block = bytes + kStockHeaderBytes + i * classBytes;
        sizeClass.head = ::new (block) Shelved{sizeClass.head};
    }
    sizeClass.made += count;
    shelf.shelved += count;
}

}  // namespace

void* Take(size_t bytes) {
    if (bytes > kLargestClassBytes) throw std::bad_alloc();
    size_t classBytes = 0;
    const size_t index = ClassOf(bytes, classBytes);
    Shelf& shelf = TheShelf();
    std::lock_guard guard(shelf.lock);
    SizeClass& sizeClass = shelf.classes[index];
    if (sizeClass.head == nullptr) Restock(shelf, sizeClass, classBytes);
    Shelved* block = sizeClass.head;
    sizeClass.head = block->next;
    --shelf.shelved;
    return block;
}

void Give(void* block, size_t bytes) noexcept {
    if (block == nullptr) return;
    size_t classBytes = 0;
    const size_t index = ClassOf(bytes, classBytes);
    Shelf& shelf = TheShelf();
    std::lock_guard guard(shelf.lock);
    SizeClass& sizeClass = shelf.classes[index];
    sizeClass.head = ::new (block) Shelved{sizeClass.head};
    ++shelf.shelved;
}

size_t ShelvedBlocks() {
    Shelf& shelf = TheShelf();
    std::lock_guard guard(shelf.lock);
    return shelf.shelved;
}

}  // namespace effect_shelf
