// Days through ComputeDayRecord and nothing else, for counting instructions
// under callgrind: the difference between two numbers of days is the cost of
// the days alone. With "files" it writes the full stores' files into DIR
// instead, for the printer's runs.
//   bench_engine_day_loop empty|full liturden|liturdos DAYS
//   bench_engine_day_loop files DIR
#include <cstdlib>
#include <cstring>

#include <fstream>
#include <string>

#include "bench/engine/full_stores.h"
#include "data/store_lookup.h"
#include "engine/liturgical_day.h"

int main(int argc, char** argv) {
    using namespace kal;
    if (argc == 3 && std::strcmp(argv[1], "files") == 0) {
        const std::string dir = argv[2];
        std::ofstream(dir + "/zapisy.dat", std::ios::binary) << SerializeComments(bench::FullComments());
        std::ofstream(dir + "/liturden.sva", std::ios::binary) << bench::FullFeastFile(FeastFileKind::Liturden);
        std::ofstream(dir + "/svatky.dat", std::ios::binary) << bench::FullFeastFile(FeastFileKind::Liturdos);
        return 0;
    }
    if (argc != 4) return 2;
    const bool full = std::strcmp(argv[1], "full") == 0;
    const Program program = std::strcmp(argv[2], "liturdos") == 0 ? Program::Liturdos : Program::Liturden;
    const long days = std::atol(argv[3]);
    CommentStore comments;
    FeastList feasts(program == Program::Liturden ? FeastFileKind::Liturden : FeastFileKind::Liturdos);
    if (full) {
        comments.assignEntries(bench::FullComments());
        feasts.assignEntries(bench::FullFeasts(feasts.kind()));
    }
    const StoreLookup lookup(comments, feasts);
    DayContext ctx;
    ctx.program = program;
    ctx.lookup = &lookup;
    DayRecord rec;
    unsigned sum = 0;
    for (long i = 0; i < days; ++i) {
        ComputeDayRecord(bench::FirstDay() + static_cast<DayNumber>(i % bench::kDaySpan), rec, ctx);
        sum += static_cast<unsigned>(rec.fixedFeast.size() + rec.comment.size());
    }
    return sum == 1 ? 1 : 0;
}
