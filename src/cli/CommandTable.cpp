// The commands of the command line. A command is one entry here and one file of its own that
// makes its entry (name, help, operands, options) and its run; the parser, the help and the
// bash completion all read this table.

#include "cli/Command.h"

namespace lumo::cli
{
Command portsCommand();
Command infoCommand();
Command getBankCommand();
Command putBankCommand();
Command getMultisCommand();

const std::vector<Command>& commandTable()
{
    static const std::vector<Command> table {
        portsCommand(),
        infoCommand(),
        getBankCommand(),
        putBankCommand(),
        getMultisCommand(),
    };
    return table;
}
} // namespace lumo::cli
