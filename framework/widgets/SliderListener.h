#pragma once

#include <cstdint>

namespace Kavo {

/// Told of every change of a slider's value, and of the value the finger lets go at. Values run from 0 to 1.
class SliderListener {
public:
    SliderListener() = default;
    virtual ~SliderListener() = default;

    virtual void SliderValueChanged(int32_t id, double value) {
        (void)id;
        (void)value;
    }
    virtual void SliderReleased(int32_t id, double value) {
        (void)id;
        (void)value;
    }

protected:
    SliderListener(const SliderListener&) = default;
    SliderListener& operator=(const SliderListener&) = default;
};

}  // namespace Kavo
