// The debug output of the models, kept by the test program instead of
// printed, so that a test can read what a listing wrote.
#pragma once

#include <QStringList>

// Every debug line since the last clear, in order.
QStringList& debugLog();
