// The smallest picture file the services read: a 1 x 1 24-bit BMP, black.
#pragma once
#include <algorithm>
#include <iterator>
#include <string>

inline std::string OnePixelBmp() {
    std::string bmp(58, '\0');
    const unsigned char header[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                    0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24, 0};
    std::copy(std::begin(header), std::end(header), bmp.begin());
    return bmp;
}
