// A process for the kill test: imports the bank folders below a folder one after another, round
// and round, into a library, and after each import that committed writes the folder's name and a
// line break to its standard output. It runs until it is killed.

#include "library/Library.h"

#include <unistd.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: " << argv[0] << " <library file> <folder of bank folders> <first folder>\n";
        return 2;
    }

    lumo::library::Library library { juce::File (juce::CharPointer_UTF8 (argv[1])) };
    juce::Array<juce::File> folders = juce::File (juce::CharPointer_UTF8 (argv[2])).findChildFiles (juce::File::findDirectories, false);
    folders.sort();
    if (folders.isEmpty() || ! library.isWritable())
        return 1;

    for (int i = std::atoi (argv[3]);; ++i)
    {
        const auto& folder = folders.getReference (i % folders.size());
        const auto summary = library.importFolder (folder);
        if (summary.filesImported == 1)
        {
            const auto line = (folder.getFileName() + "\n").toStdString();
            if (::write (STDOUT_FILENO, line.data(), line.size()) != (ssize_t) line.size())
                return 1;
        }
    }
}
