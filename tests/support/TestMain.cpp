#include "support/StandaloneJuce.h"

#include <gtest/gtest.h>

// Every test runs with JUCE initialised as in the program, and the test thread is the message
// thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    lumo::test::StandaloneJuce juce;
    return RUN_ALL_TESTS();
}
