/*
 * Drives the JUCE message loop from tests. pumpUntil checks a condition between dispatch runs of
 * one millisecond each, and drainMessageQueue posts a marker and pumps until the marker has run.
 */
#include "support/MessagePump.h"

namespace lumo::test
{
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    auto* mm = juce::MessageManager::getInstance();
    while (! condition())
    {
        // Past the deadline the condition is checked once more, so a result from the last run
        // still counts.
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();
        mm->runDispatchLoopUntil (1);
    }
    return true;
}

void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace lumo::test

namespace lumo::test
{
bool drainMessageQueue (int timeoutMs)
{
    auto reached = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return pumpUntil ([reached] { return reached->load(); }, timeoutMs);
}
} // namespace lumo::test
