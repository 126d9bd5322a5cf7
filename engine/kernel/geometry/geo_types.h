// Plain value types of the plane and of space, shared by the whole engine.
#pragma once

#include <cstdint>

// A point or vector of the plane, in world units, y up.
struct Vec2 {
    double x;
    double y;
};

// A point or vector of space; the plane is z = 0 and z points up.
struct Vec3 {
    double x;
    double y;
    double z;
};

// An axis-aligned rectangle of the world: minimum and maximum corners.
struct WorldRect {
    double x_min;
    double y_min;
    double x_max;
    double y_max;
};

enum { GEO_MAX_CROSSINGS = 10 };

// Result of the clipping and crossing operations. `count` is the number of
// points found; -1 means the whole curve lies inside, -2 a radius-0 circle
// whose centre lies inside.
struct GeoCrossings {
    int32_t count;
    Vec2 points[GEO_MAX_CROSSINGS];
    double params[GEO_MAX_CROSSINGS];
};
