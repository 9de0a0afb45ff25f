#include "support/StandaloneJuce.h"

namespace lumo::test
{
namespace
{
    juce::JUCEApplicationBase* noApplication() { return nullptr; }
} // namespace

bool registerAsStandaloneApplication()
{
    if (juce::JUCEApplicationBase::createInstance == nullptr)
        juce::JUCEApplicationBase::createInstance = &noApplication;
    return true;
}
} // namespace lumo::test
