// The commands of the command line. A command is one file of its own that makes its entry
// (name, help, operands, options, and how it runs), declared in Commands.h and listed here; the
// parser, the help and the bash completion all read this table.

#include "cli/Commands.h"

namespace lumo::cli
{
const std::vector<Command>& commandTable()
{
    static const std::vector<Command> table {
        portsCommand(),
        infoCommand(),
        getBankCommand(),
        putBankCommand(),
        getMultisCommand(),
        backupCommand(),
        restoreCommand(),
        flashCommand(),
        libraryImportCommand(),
        librarySearchCommand(),
        libraryExportCommand(),
        variationsCommand(),
        mergeCommand(),
    };
    return table;
}
} // namespace lumo::cli
