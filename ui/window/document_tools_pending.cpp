// Sequence recording from the tool menus waits for the core's recording
// entry points: until they exist nothing is recorded and nothing stops.
#include "ui/window/document.h"

void Document::toggleSequenceRecording()
{
}

void Document::stopSequenceRecording()
{
}
