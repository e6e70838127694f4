// The real program's start, ending once its window has been painted with
// the list filled by the first activation.
#include "win/liturden_app.h"

int main(int argc, char** argv) {
    kal::win::RunOptions options;
    options.exitAfterFirstPaint = true;
    return kal::win::RunLiturden(argc, argv, options);
}
