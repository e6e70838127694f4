#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "data/data_home.h"
#include "sync/sync_command.h"
#include "tools/liturgy/printer.h"
#include "tools/liturgy/sync_days.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // The folder LITURDOS would use, never made here.
        const kal::DataHome home =
            kal::FindDataHome(kal::InstallationAt(kal::ProgramDirectory(argv[0])), kal::FilesUser::Printer);
        if (!args.empty() && args[0] == "sync")
            return kal::sync::RunCommand(args, stdout, stderr, home.dir, kal::printer::ComposeSyncDays,
                                         kal::TodayDayNumber(kal::SystemClock{}));
        return kal::printer::Run(args, kal::SystemClock{}, stdout, stderr, home.dir);
    } catch (...) {
        // Only the copy of the arguments and the folder's name can get here; Run catches everything.
        std::fputs("liturgy: nedostatek paměti\n", stderr);
        return 2;
    }
}
