#pragma once

/// Told when the almanac closes; the almanac has already taken itself down by then.
class AlmanacListener {
public:
    virtual void OnAlmanacClosed() = 0;

protected:
    ~AlmanacListener() = default;
};
