#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace lumo::test
{
/** Runs the message loop until the condition holds or the timeout passes; returns whether it
    holds. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop for a while, handling whatever is queued. */
void pumpFor (int milliseconds);
} // namespace lumo::test

namespace lumo::test
{
/** Handles every message posted before this call (the queue is first in, first out). */
bool drainMessageQueue (int timeoutMs = 10000);
} // namespace lumo::test
