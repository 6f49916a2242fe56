#pragma once

/// Told once when the player leaves the coin shop with its back button. Every listener closes the shop itself
/// (`FenkApp::KillDialog` of the shop's id) before its own follow-up.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnStoreClosed() = 0;
};
