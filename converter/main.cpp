/*
 * Passes the command line unchanged to ZeboMain, whose return value becomes the exit status.
 */
#include "zebo.h"

int main(int argc, char** argv) { return ZeboMain(argc, argv); }
