// liturgy-sync: `liturgy sync` runs it, so that the printer itself loads no
// network, XML or calendar library.
#include <cstdio>
#include <string>
#include <vector>

#include "data/data_home.h"
#include "sync/sync_command.h"
#include "tools/liturgy/sync_days.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.empty() || args[0] != "sync") args.insert(args.begin(), "sync");
        const kal::DataHome home =
            kal::FindDataHome(kal::InstallationAt(kal::ProgramDirectory(argv[0])), kal::FilesUser::Printer);
        return kal::sync::RunCommand(args, stdout, stderr, home.dir, kal::printer::ComposeSyncDays,
                                     kal::TodayDayNumber(kal::SystemClock{}));
    } catch (...) {
        std::fputs("liturgy sync: nedostatek paměti\n", stderr);
        return 2;
    }
}
