#include "support/StandaloneJuce.h"

#if defined(__linux__)
 #include <dlfcn.h>
#endif

namespace lumo::test
{
namespace
{
    juce::JUCEApplicationBase* noApplication() { return nullptr; }
} // namespace

/** JUCE loads the X11 libraries at run time and unloads them at the end; their own
    allocations then show up in leak reports with no module name to suppress them by. Keeping
    them loaded lets the leak checker name (and the suppression list skip) them. */
static void keepWindowSystemLibrariesLoaded()
{
#if defined(__linux__)
    for (auto* name : { "libX11.so.6", "libXext.so.6", "libXrandr.so.2", "libXinerama.so.1", "libXcursor.so.1",
                        "libXrender.so.1", "libfontconfig.so.1", "libfreetype.so.6" })
        dlopen (name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
#endif
}

bool registerAsStandaloneApplication()
{
    keepWindowSystemLibrariesLoaded();

    if (juce::JUCEApplicationBase::createInstance == nullptr)
        juce::JUCEApplicationBase::createInstance = &noApplication;
    return true;
}
} // namespace lumo::test
