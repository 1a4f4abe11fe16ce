// zebo's entry point: the whole run is ZeboMain (flow.cpp).
#include "zebo.h"

int main(int argc, char** argv) { return ZeboMain(argc, argv); }
