#pragma once

#include "cli/Command.h"

namespace lumo::cli
{
// Each command's table entry, made in its own file (PortsCommand.cpp, ...); CommandTable.cpp
// lists them in the order the help shows.
Command portsCommand();
Command infoCommand();
Command getBankCommand();
Command putBankCommand();
Command getMultisCommand();
Command backupCommand();
Command restoreCommand();
Command flashCommand();
Command libraryImportCommand();
Command librarySearchCommand();
Command libraryExportCommand();
Command variationsCommand();
Command mergeCommand();
} // namespace lumo::cli
