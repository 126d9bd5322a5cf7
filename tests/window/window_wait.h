// Waiting in window tests: the display and the software renderer answer in
// their own time, so tests poll for what they expect instead of sleeping.
#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

// Runs the event loop until done() holds or ms milliseconds have passed;
// answers done() at the end.
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(10);
    return done();
}
