/*
 * Gives its includers pi as one shared double, computed from acos(-1).
 */
#pragma once
#include <cmath>

inline const double PI = std::acos(-1.0);
