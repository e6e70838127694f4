/*
 * Passes the process arguments to the shared runner and returns its exit code.
 */
#include "win/liturden_app.h"

int main(int argc, char** argv) { return kal::win::RunLiturden(argc, argv); }
