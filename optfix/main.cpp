// optfix's entry point: the whole run is OptfixMain (run.cpp).
#include "optfix.h"

int main(int argc, char** argv) { return OptfixMain(argc, argv); }
