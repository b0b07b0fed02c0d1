#include "WindowPlacement.h"

#include <cmath>

int centredLeft(int screenWidth)
{
    return static_cast<int>(std::trunc((screenWidth - presentationWidth) / 2.0));
}
