// Reference frames for the OpenGL tests: a frame read back from the test
// host is compared with a PNG under tests/data/gl/ within a tolerance. The
// references change only on purpose: with VKD_UPDATE_GOLDEN=1 the frame is
// written as the new reference instead.
#pragma once

#include <string>

class GlTestHost;

// The frame is compared square by square, so that a few pixels missing in
// one place (a point is about 300 pixels of ink, a selection halo a few
// dozen along each stretch of its stroke) cannot hide among the whole
// frame's anti-aliased edges that another llvmpipe may place differently.
struct FrameTolerance {
    int channel = 24;     // largest difference of a channel (0-255) that still agrees
    int region = 32;      // side of the squares compared on their own, in pixels
    int region_bad = 24;  // pixels of one square allowed to disagree (edges falling differently)
};

// An empty text when the host's last frame matches the reference named
// `name` (a file in tests/data/gl/), else what differs, and the frame is
// kept beside the test binary as <name>.actual.png. With the update switch
// the frame is written and the answer is empty.
std::string gl_compare_reference(const GlTestHost& host, const std::string& name,
                                 const FrameTolerance& tolerance = FrameTolerance());
// The same comparison, without writing anything: for frames that must
// differ from a reference.
std::string gl_reference_difference(const GlTestHost& host, const std::string& name,
                                    const FrameTolerance& tolerance = FrameTolerance());
