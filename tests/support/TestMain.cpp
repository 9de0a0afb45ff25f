#include "support/StandaloneJuce.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every test runs with JUCE initialised as in the program, and the test thread is the message
// thread. The program's data folder (its patch library) is a temporary one of this run, so
// that no test ever reads or writes the user's.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    lumo::test::StandaloneJuce juce;
    const auto dataHome = juce::File::createTempFile ("lumo-test-data");
    dataHome.createDirectory();
#if defined(_WIN32)
    ::_wputenv_s (L"APPDATA", dataHome.getFullPathName().toWideCharPointer());
#else
    ::setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
#endif
    const auto result = RUN_ALL_TESTS();
    dataHome.deleteRecursively();
    return result;
}
