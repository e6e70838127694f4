#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "data/data_home.h"
#include "tools/liturgy/printer.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // The folder LITURDOS would use, never made here.
        const kal::DataHome home =
            kal::FindDataHome(kal::InstallationAt(kal::ProgramDirectory(argv[0])), kal::FilesUser::Printer);
        if (!args.empty() && args[0] == "sync") {
            // The sync is a program of its own: installed under libexec, in
            // the build tree beside this one.
            const std::filesystem::path dir = kal::ProgramDirectory(argv[0]);
            std::string helper = (dir / ".." / KAL_SYNC_HELPER).string();
            if (::access(helper.c_str(), X_OK) != 0) helper = (dir / "liturgy-sync").string();
            if (!dir.empty()) ::execv(helper.c_str(), argv);
            std::fprintf(stderr, "liturgy: %s nelze spustit: %s\n", helper.c_str(), std::strerror(errno));
            return 2;
        }
        return kal::printer::Run(args, kal::SystemClock{}, stdout, stderr, home.dir);
    } catch (...) {
        // Only the copy of the arguments and the folder's name can get here; Run catches everything.
        std::fputs("liturgy: nedostatek paměti\n", stderr);
        return 2;
    }
}
