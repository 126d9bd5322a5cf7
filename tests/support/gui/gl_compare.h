// Reference frames for the OpenGL tests: a frame read back from the test
// host is compared with a PNG under tests/data/gl/ within a tolerance. The
// references change only on purpose: with VKD_UPDATE_GOLDEN=1 the frame is
// written as the new reference instead.
#pragma once

#include <string>

class GlTestHost;

struct FrameTolerance {
    int channel = 24;            // largest difference of a channel (0-255) that still agrees
    double bad_fraction = 0.005; // share of pixels allowed to disagree (anti-aliasing on edges)
};

// An empty text when the host's last frame matches the reference named
// `name` (a file in tests/data/gl/), else what differs. With the update
// switch the frame is written and the answer is empty.
std::string gl_compare_reference(const GlTestHost& host, const std::string& name,
                                 const FrameTolerance& tolerance = FrameTolerance());
