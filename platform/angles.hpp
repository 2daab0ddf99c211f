// angles.hpp -- arc angles as the lesson makes them from whole degrees.
#pragma once

namespace pl {

// Radians from whole degrees: degrees x 3.14 / 180, with 3.14 and each
// intermediate result held in single precision (260 degrees is 4.535556,
// 90 degrees 1.57).
constexpr float arcRadians(int degrees) {
    float const product = static_cast<float>(degrees) * 3.14f;
    return product / 180.0f;
}

}  // namespace pl
