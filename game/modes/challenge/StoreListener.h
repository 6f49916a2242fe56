#pragma once

/// Told when the coin shop closes; the mode rules listen while the shop is open over a level.
class StoreListener {
public:
    virtual void OnStoreClosed() = 0;

protected:
    ~StoreListener() = default;
};
