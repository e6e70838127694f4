// Another program on the same comments file, for the window's two-process
// tests: it changes zapisy.dat the way every program must, through the store's
// locked read-modify-write.
//
//   win_comment_writer FILE DAY TEXT   give DAY (a day number) the comment TEXT
//                                       (an empty TEXT removes it)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "data/comment_store.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: win_comment_writer FILE DAY TEXT\n", stderr);
        return 2;
    }
    try {
        kal::CommentStore store{std::filesystem::path(argv[1])};
        store.loadComments(false);
        const auto day = static_cast<kal::DayNumber>(std::strtol(argv[2], nullptr, 10));
        const std::string text = argv[3];
        store.saveComments([&](kal::CommentStore& s) {
            const int p = s.findComment(day);
            if (p <= s.count()) {
                if (text.empty())
                    s.removeComment(p);
                else
                    s.replaceComment(p, day, text);
            } else if (!text.empty()) {
                s.appendComment(day, text);
            }
            return true;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "win_comment_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
