#include "optfix.h"

int main(int argc, char** argv) { return OptfixMain(argc, argv); }
